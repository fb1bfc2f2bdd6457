// Shut-down: the memory mutex goes; the mappings stay to the end of the process.
#include "vm.h"
#include "tasks.h"

extern "C" void vmterm(void) {
  VM_GCB *g = vm_gcb();
  if (g && g->mutex) {
    htprmtxdel(g->mutex);
    g->mutex = 0;
  }
}
