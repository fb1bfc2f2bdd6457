// Initialisation of the code generator.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" int vginit(void) {
  return 0;
}
