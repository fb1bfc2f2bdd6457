// Notify routine of FAILTYPE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" wrcode vc_failtype(WYR_CALLBACK *cb) {
  return 0;
}
