// vc_blksize: BLKSIZE's notify routine: the value word is the default block
// size of members.
#include "datalib.h"
#include "options.h"

extern "C" wrcode vc_blksize(WYR_CALLBACK *cb) {
  VC_GCB *g = vc_gcb();
  if (g && cb) g->blksize = (int32_t)cb->value;
  return 0;
}
