// Notify routine of WGDEBUG.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" int hgopt_wgdebug(void *cb) {
  return 0;
}
