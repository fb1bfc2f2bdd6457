// Notify routine of SEQENGINE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vc_seqengine(void *cb) {
  return 0;
}
