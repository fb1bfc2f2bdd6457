// Termination of the code generator: does nothing.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" int vgterm(void) {
  return 0;
}
