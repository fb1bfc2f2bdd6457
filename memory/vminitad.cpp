// Late stage: every pool's entry words are set again from the strategy table.
#include "vm.h"

extern "C" void vminitad(void) {
  VM_GCB *g = vm_gcb();
  if (!g) return;
  WMPAIR *copy = g->funcopy;
  memcpy(copy, local_funptrs, sizeof local_funptrs);
  for (WMPOOL *p = g->pools; p; p = p->next) {
    p->alloc = copy[p->strategy].alloc;
    p->free = copy[p->strategy].free;
    p->saved = copy[p->understrat];
  }
  WMPOOL *heap = gcb_ptr<WMPOOL>(GCB_HEAP);
  if (heap) {
    heap->alloc = vmalloc_wmheap;
    heap->free = vmfree_wmheap;
  }
}
