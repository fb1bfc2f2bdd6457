// Notify routine of FAILTYPE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vc_failtype(void *cb) {
  return 0;
}
