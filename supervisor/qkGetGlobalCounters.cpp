// The kernel library's global counters: three of its thread descriptor and
// two of its memory descriptor, enabled by flag 0x10000 of the memory
// descriptor's flags.
#include "supervisor.h"

extern "C" int qkGetGlobalCounters(word *out) {
  zn_handle *h = qk_handle();
  zn_memdesc *m = h && h->ops->memory_descriptor ? h->ops->memory_descriptor(h) : nullptr;
  zn_threaddesc *t = h && h->ops->thread_descriptor ? h->ops->thread_descriptor(h) : nullptr;
  for (int i = 0; i < 3; i++) out[i] = t ? __atomic_load_n(&t->counters[i], __ATOMIC_SEQ_CST) : 0;
  for (int i = 0; i < 2; i++) out[3 + i] = m ? __atomic_load_n(&m->counters[i], __ATOMIC_SEQ_CST) : 0;
  return m && (m->flags & ZN_MEM_COUNTERS) ? 0 : (int)ZN_NOOP;
}

static zn_memdesc *memdesc() {
  zn_handle *h = qk_handle();
  return h && h->ops->memory_descriptor ? h->ops->memory_descriptor(h) : nullptr;
}

extern "C" int qkEnableGlobalCounters(void) {
  if (zn_memdesc *m = memdesc()) znAtomicOr(&m->flags, ZN_MEM_COUNTERS);
  return 0;
}

extern "C" int qkDisableGlobalCounters(void) {
  if (zn_memdesc *m = memdesc()) znAtomicAnd(&m->flags, ~ZN_MEM_COUNTERS);
  return 0;
}
