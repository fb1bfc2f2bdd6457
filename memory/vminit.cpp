// Second stage: the memory mutex.
#include "vm.h"
#include "tasks.h"

extern "C" void vminit(void) {
  VM_GCB *g = vm_gcb();
  if (g && !g->mutex) htprmtxcrt(&g->mutex);
}
