// Notify routine of CODEGEN.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" int vgopt_codegen(void *cb) {
  return 0;
}
