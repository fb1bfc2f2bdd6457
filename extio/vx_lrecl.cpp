// Notify routine of LRECL.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" wrcode vx_lrecl(WYR_CALLBACK *cb) {
  return 0;
}
