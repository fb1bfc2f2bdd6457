// The end of a task's host part: its work areas and its host task block.
#include "hxlocal.h"

extern "C" void hxtterm(word task) {
  word *slot = hx_tcb_slot(hx_task(task));
  HX_TCB *b = slot ? qp<HX_TCB>(*slot) : nullptr;
  if (!b) return;
  WMPOOL *p = hx_global_pool();
  for (int i = 0; i < HX_NAREAS; i++) hx_free(p, b->area[i], b->size[i]);
  hx_free(p, b, sizeof *b);
  *slot = 0;
}
