// Notify routine of WCDEBUG.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vc_wcdebug(void *cb) {
  return 0;
}
