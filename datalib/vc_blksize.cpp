// Notify routine of BLKSIZE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vc_blksize(void *cb) {
  return 0;
}
