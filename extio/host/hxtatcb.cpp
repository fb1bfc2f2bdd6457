// The host work areas of a task, made together on first use: two of 8,097
// bytes and four of 1,025 bytes from the global pool. On a shortage none is
// kept.
#include "hxlocal.h"

extern "C" int hxtatcb(word task) {
  HX_TCB *b = hx_tcb(hx_task(task));
  if (!b) return W_ENOMEM;
  if (b->area[0]) return 0;
  WMPOOL *p = hx_global_pool();
  for (int i = 0; i < HX_NAREAS; i++) {
    b->size[i] = i < 2 ? HX_AREA_BIG : HX_AREA_SMALL;
    b->area[i] = (char *)hx_alloc(p, b->size[i]);
    if (!b->area[i]) {
      for (int k = 0; k < i; k++) hx_free(p, b->area[k], b->size[k]);
      for (int k = 0; k < HX_NAREAS; k++) b->area[k] = nullptr;
      return W_ENOMEM;
    }
  }
  return 0;
}

namespace {
// Areas for callers that run before any task exists (tools and worlds
// without a task manager read configuration files too).
char early0[HX_AREA_BIG], early1[HX_AREA_BIG], early2[HX_AREA_SMALL], early3[HX_AREA_SMALL],
    early4[HX_AREA_SMALL], early5[HX_AREA_SMALL];
HX_TCB early = {{early0, early1, early2, early3, early4, early5},
                {HX_AREA_BIG, HX_AREA_BIG, HX_AREA_SMALL, HX_AREA_SMALL, HX_AREA_SMALL, HX_AREA_SMALL}};
}  // namespace

// The running task's areas, or null when they cannot be had.
extern "C" HX_TCB *hx_areas(void) {
  if (!v_global_gcb_anchor || !vt_current()) return &early;
  return hxtatcb(1) == 0 ? hx_tcb(hx_task(1)) : nullptr;
}
