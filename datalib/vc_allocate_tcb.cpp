// vc_allocate_tcb: the calling task's data-library task block, two pointers
// to 1,024-byte path buffers, all three from the task's heap pool. On a
// shortage what was taken goes back, the out-argument is 0 and the answer
// 0x80000803.
#include "vcint.h"

extern "C" int vc_allocate_tcb(VC_TCB **out) {
  if (!out) return WCEBDPTR;
  *out = nullptr;
  WTTCB *t = vt_current();
  WMPOOL *heap = t ? t->heappool : nullptr;
  VC_TCB *b = (VC_TCB *)vc_take(heap, sizeof(VC_TCB));
  char *p1 = b ? (char *)vc_take(heap, VC_PATHBUF) : nullptr;
  char *p2 = p1 ? (char *)vc_take(heap, VC_PATHBUF) : nullptr;
  if (!p2) {
    vc_give(heap, p1, VC_PATHBUF);
    vc_give(heap, b, sizeof(VC_TCB));
    return W_ENOMEM;
  }
  b->path1 = p1;
  b->path2 = p2;
  *out = b;
  return 0;
}
