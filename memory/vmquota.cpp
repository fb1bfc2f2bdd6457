// The memory quota: every mapping is charged to a 32-bit in-use counter
// shared with the kernel library, limited by MEMSIZE.
#include "vm.h"
#include "supervisor.h"


static word *inuse_cell(VM_GCB *g) {
  // Without the library's cell the manager keeps its own counter.
  return g->inuseaddr ? g->inuseaddr : &g->privinuse;
}

extern "C" uint32_t vm_get_quota(uint32_t n) {
  VM_GCB *g = vm_g();
  uint32_t size = g->memsize;
  word *cell = inuse_cell(g);
  if (n > size) {
    qkm_debug_nomem_abort();
    return 0;
  }
  for (;;) {
    uint32_t c = __atomic_load_n(cell, __ATOMIC_SEQ_CST);
    if (c > size - n) {
      qkm_debug_nomem_abort();
      return 0;
    }
    if (__atomic_compare_exchange_n(cell, &c, c + n, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST))
      return c + n;
  }
}

extern "C" void vm_release_quota(uint32_t n) {
  VM_GCB *g = vm_g();
  __atomic_sub_fetch(inuse_cell(g), n, __ATOMIC_SEQ_CST);
}

extern "C" void vm_raise_peaks(void) {
  VM_GCB *g = vm_g();
  uint32_t c = __atomic_load_n(inuse_cell(g), __ATOMIC_SEQ_CST);
  if (c > g->quotapeak) g->quotapeak = c;
  if (c > g->quotarpt) g->quotarpt = c;
}

// What the quota still allows: the memory size less what is in use.
extern "C" uint32_t vm_get_availmem(void) {
  VM_GCB *g = vm_g();
  uint32_t c = __atomic_load_n(inuse_cell(g), __ATOMIC_SEQ_CST);
  return c > g->memsize ? 0 : g->memsize - c;
}

// The test of the out-of-resources correction: n bytes fit the quota.
extern "C" int vmrtsize(const uint32_t *n) {
  return n && *n <= vm_get_availmem();
}
