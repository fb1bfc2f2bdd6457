// Notify routine of SEQENGINE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" wrcode vc_seqengine(WYR_CALLBACK *cb) {
  return 0;
}
