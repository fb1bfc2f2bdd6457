// Owners of pools: a task's pool list lies in its task block (local-block
// entry 2 points at it), a REB's pool list is the pool chain block that its
// resource slot 1 points at.
#include "vm.h"
#include "tasks.h"

extern "C" word vm_task_id(void *task) {
  if (task == (void *)1) return gcb_word(GCB_WTSELF);
  return qw(task);
}

extern "C" WTTCB *vm_task(word task) { return qp<WTTCB>(task); }

extern "C" WMPLIST *vm_task_plist(word task) { return vm_tcb_plist(vm_task(task)); }

extern "C" WMPLIST *vm_tcb_plist(WTTCB *t) {
  if (!t) return nullptr;
  if (t->lcbtab) {
    word *lcb = t->lcbtab;
    if (lcb[WT_LCB_POOLS]) return qp<WMPLIST>(lcb[WT_LCB_POOLS]);
  }
  return reinterpret_cast<WMPLIST *>(t->poollist);
}

extern "C" int32_t *vm_task_deficit(word task) {
  WTTCB *t = vm_task(task);
  return t ? &t->memdeficit : nullptr;
}

extern "C" bool vm_task_system(word task) {
  WTTCB *t = vm_task(task);
  return t && (t->classflags & WTC_SYSTEM);
}

extern "C" word vm_reb_task(void *reb) {
  WTREB *r = (WTREB *)reb;
  if (!r) return 0;
  return r->owner == (WTTCB *)1 ? gcb_word(GCB_WTSELF) : qw(r->owner);
}

extern "C" WMPLIST *vm_reb_plist(void *reb) {
  WTREB *r = (WTREB *)reb;
  if (!r) return nullptr;
  word s = r->slots0[WTK_POOLS];
  return s ? qp<WMPLIST>(s) : reinterpret_cast<WMPLIST *>(r->poolchain);
}

extern "C" void vm_reb_setpool(void *reb, WMPOOL *pool) {
  WTREB *r = (WTREB *)reb;
  if (r) r->pool = pool;
}

// The current REB of the task manager's MAIN task (GCB word 4 during the
// early set-up).
extern "C" void *vm_main_reb(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *m = tg && tg->maintask ? tg->maintask : gcb_ptr<WTTCB>(GCB_WTSELF);
  return m ? m->curreb : nullptr;
}

extern "C" WMPLIST *vm_pool_plist(WMPOOL *pool) {
  if (!pool->owner) return nullptr;
  if (pool->owner == pool->ownertask) return vm_tcb_plist(pool->ownertask);
  return vm_reb_plist(pool->owner);
}

extern "C" word vm_current_task(void) {
  if (!v_global_gcb_anchor) return 0;
  return qw(vt_current());
}

extern "C" void vm_usage(WTTCB *task, int32_t bytes) {
  if (!task) return;
  if (bytes >= 0)
    vtumeminc(qw(task), (word)bytes);
  else
    vtumemdec(qw(task), (word)-bytes);
}
