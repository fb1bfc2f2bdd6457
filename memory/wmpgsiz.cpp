// wmpgsiz: the host page size.
#include "vm.h"

extern "C" uint32_t wmpgsiz(void) {
  VM_GCB *g = vm_gcb();
  return g ? g->pagesize : 4096;
}
