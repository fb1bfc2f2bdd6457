// Creation of task and REB pools, shared by the four creation services.
#include "vm.h"

extern "C" wrcode vm_make_owned(WMPOOL **out, uint32_t isa, uint32_t osa, uint32_t flags,
                                uint32_t elsize, word task, void *reb) {
  if (!out) return WMSBDPID;
  WMPLIST *plist = reb ? vm_reb_plist(reb) : vm_task_plist(task);
  // A pool for a system task becomes a system pool too, unless the caller already asked for
  // system, transient, host or thread-safe storage.
  if (vm_task_system(task) && !(flags & (WM_SYSTEM | WM_TRNSIENT | WM_HOST | WM_THRDSAFE)))
    flags |= WM_SYSTEM;
  WMPOOL *p = nullptr;
  wrcode rc = vmkpool(&p, isa, osa, flags, plist, elsize);
  if (rc) return rc;
  p->ownertask = vm_task(task);
  // For a task's own pool, owner equals ownertask; vm_pool_plist relies on that equality to choose
  // the task's list over a REB's.
  p->owner = reb ? reb : (void *)p->ownertask;
  if (p->isa) vm_usage(p->ownertask, (int32_t)p->isa);
  *out = p;
  return 0;
}

// Fixed-element forms: elements of at least 12 bytes.
extern "C" wrcode vm_make_fixed(WMPOOL **out, uint32_t e, uint32_t initial, uint32_t next,
                                uint32_t flags, word task, void *reb) {
  if (e < 12) e = 12;
  uint32_t r = vm_round(e, 4);
  // The products are 64-bit so that overflow shows: 12 bytes times 0x20000000 is 0x180000000 and
  // is refused, not cut to 0x80000000.
  uint64_t isa = (uint64_t)r * initial, osa = (uint64_t)r * next;
  if (isa > 0xFFFFF000u || osa > 0xFFFFF000u) {
    vm_increment_deficit(0xFFFFFFFFu, flags);
    return W_ENOMEM;
  }
  return vm_make_owned(out, (uint32_t)isa, (uint32_t)osa, flags, e, task, reb);
}
