// Gives a result of hx_expand_path or hx_build_path back to its pool.
#include "extio.h"
#include "memory.h"

extern "C" int hx_expand_path_free(char *result, int len, void *owner) {
  (void)owner;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (result && p) vmfree_handler(p, result, (uint32_t)(len >= 0 ? len : (int)strlen(result)) + 1, 0);
  return 0;
}
