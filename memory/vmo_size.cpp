// vmo_size: the callback of option MEMSIZE. 0, or 4 GB and more, means no
// limit (4,294,967,295); a value below 14 MB is raised to 14,680,064; both
// answer that the value changed. The result becomes the memory size and is
// written into the kernel library's memory-limit cell.
#include "vm.h"
#include "options.h"

extern "C" wrcode vmo_size(WYR_CALLBACK *cb) {
  int64_t v = (int64_t)(((uint64_t)cb->vlen << 32) | cb->value);
  wrcode rc = 0;
  uint32_t size;
  if (v == 0 || v >= 0x100000000LL) {
    size = 0xFFFFFFFFu;
    rc = WYWNEWVL;
  } else if (v < (int64_t)VM_MINMEMSIZE) {
    size = VM_MINMEMSIZE;
    rc = WYWNEWVL;
  } else {
    size = (uint32_t)v;
  }
  if (rc) {
    cb->value = size;
    cb->vlen = 0;
  }
  VM_GCB *g = vm_gcb();
  if (g) {
    g->memsize = size;
    if (word *lim = g->memlimitaddr) {
      word c = __atomic_load_n(lim, __ATOMIC_SEQ_CST);
      while (!__atomic_compare_exchange_n(lim, &c, size, false, __ATOMIC_SEQ_CST, __ATOMIC_SEQ_CST)) {
      }
    }
  }
  return rc;
}
