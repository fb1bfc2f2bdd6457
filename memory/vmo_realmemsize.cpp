// vmo_realmemsize: the callback of option REALMEMSIZE, the real-memory size
// that wmrlmem caps its figure by: a negative value becomes 0 (none), 4 GB
// and more no limit (4,294,967,295); both answer that the value changed.
#include "vm.h"
#include "options.h"

extern "C" wrcode vmo_realmemsize(WYR_CALLBACK *cb) {
  int64_t v = (int64_t)(((uint64_t)cb->vlen << 32) | cb->value);
  wrcode rc = 0;
  uint32_t size = (uint32_t)v;
  if (v < 0) {
    size = 0;
    rc = WYWNEWVL;
  } else if (v >= 0x100000000LL) {
    size = 0xFFFFFFFFu;
    rc = WYWNEWVL;
  }
  if (rc) {
    cb->value = size;
    cb->vlen = 0;
  }
  if (VM_GCB *g = vm_gcb()) g->realmem = size;
  return rc;
}
