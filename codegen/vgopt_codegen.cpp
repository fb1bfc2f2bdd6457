// Notify routine of CODEGEN.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" wrcode vgopt_codegen(WYR_CALLBACK *cb) {
  return 0;
}
