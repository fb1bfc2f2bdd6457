// Gives a result of hx_expand_path or hx_build_path back to its pool.
#include "extio.h"
#include "memory.h"

extern "C" int hx_expand_path_free(char *result, int len, void *owner) {
  (void)owner;
  (void)len;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (result && p) vmfree_handler(p, result, 0, WM_KEEPL);
  return 0;
}
