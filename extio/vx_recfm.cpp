// Notify routine of RECFM.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int vx_recfm(void *cb) {
  return 0;
}
