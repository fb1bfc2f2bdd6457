// vx_free_pfi: frees a path list through its own pool: the length array,
// each path, the path array and the header. A null list does nothing.
// Every piece of a path list is allocated keeping its length.
#include "vxint.h"

extern "C" void vx_free_pfi(VX_PATHLIST *list) {
  if (!list) return;
  WMPOOL *pool = list->pool;
  if (list->lengths) vmfree_handler(pool, list->lengths, 0, WM_KEEPL);
  for (int32_t i = 0; list->paths && i < list->count; i++)
    if (list->paths[i]) vmfree_handler(pool, list->paths[i], 0, WM_KEEPL);
  if (list->paths) vmfree_handler(pool, list->paths, 0, WM_KEEPL);
  vmfree_handler(pool, list, 0, WM_KEEPL);
}
