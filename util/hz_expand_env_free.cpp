// Frees what hz_expand_env returned.
#include "util.h"
#include "memory.h"

extern "C" void hz_expand_env_free(char *result) {
  if (!result) return;
  // Steps back to the block's real start; for a 10-byte text w[0] is 15.
  word *w = (word *)result - 1;
  vmfree_handler(gcb_ptr<WMPOOL>(GCB_SYSPOOL), w, w[0], 0);
}
