// Deletes every pool of a task; once a session layer is active the pools
// that survive are trimmed.
#include "vm.h"
#include "options.h"

extern "C" void vmtterm(void *task) {
  WMPLIST *l = vm_task_plist(vm_task_id(task));
  if (l) {
    for (WMPOOL *p = l->first, *nx; p; p = nx) {
      nx = p->onext;
      wmpoold(p);
    }
  }
  word *yf = vyflags();
  if (!yf || !(*yf & YR_FSESSION)) return;
  for (WMPOOL *p = vm_g()->pools; p; p = p->next) {
    int32_t excess = p->peak - p->inuse, limit = 2 * (int32_t)p->osa;
    if (p->strategy == WMS_ZNM) vmflush_pool(p);
    else if (p->strategy == WMS_NATIVE) { if (excess > limit) vmflush_pool(p); }
    else if ((int32_t)p->pudcount > 3 && excess > limit) vmflush_pool(p);
  }
}
