// Notify routine of BLKSIZE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" wrcode vc_blksize(WYR_CALLBACK *cb) {
  return 0;
}
