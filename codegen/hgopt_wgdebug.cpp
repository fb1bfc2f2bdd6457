// Notify routine of WGDEBUG.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" wrcode hgopt_wgdebug(WYR_CALLBACK *cb) {
  return 0;
}
