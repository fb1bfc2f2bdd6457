// The kernel library's memory counters: high-water marks, the memory-debug
// abort and the (empty) VM list dump.
#include <signal.h>
#include "supervisor.h"

static zn_memdesc *memdesc() {
  zn_handle *h = qk_handle();
  return h && h->ops->memory_descriptor ? h->ops->memory_descriptor(h) : nullptr;
}

extern "C" void qkmClearHighWaterMark(void) {
  if (zn_memdesc *m = memdesc()) {
    znAtomicAnd(&m->hwm_pool, 0);
    znAtomicAnd(&m->hwm_sys, 0);
  }
}

extern "C" word qkmGetHighWaterMark(void) {
  zn_memdesc *m = memdesc();
  return m ? __atomic_load_n(&m->hwm_pool, __ATOMIC_SEQ_CST) : 0;
}

extern "C" word qkmGetSysHighWaterMark(void) {
  zn_memdesc *m = memdesc();
  return m ? __atomic_load_n(&m->hwm_sys, __ATOMIC_SEQ_CST) : 0;
}

// Memory exhausted: with the library's memory-debug flag set, dump its
// memory and abort; otherwise return to the caller.
extern "C" void qkm_debug_nomem_abort(void) {
  zn_memdesc *m = memdesc();
  if (!m || !(m->flags & ZN_MEM_DEBUG)) return;
  zn_handle *h = qk_handle();
  if (h->ops->memory_dump) h->ops->memory_dump(h);
  raise(SIGABRT);
}

extern "C" int qkm_dump_vm_list(void) { return 0; }
