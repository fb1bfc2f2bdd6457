// Deferred callbacks: work queued by code that cannot do it where it stands
// (the item registry's "_cb" items, for one), run later by the event task.
// A node {next, routine, a, b} comes from the system pool and is pushed at
// the head of the list; the TGCB flag 0x4000 tells the idle task that the
// event task has work.
#include "vtlocal.h"

extern "C" int vtaddcb(WTCBNODE **list, wt_defcb_fn routine, word a, word b) {
  if (!list || !routine) return (int)WTSBDHDL;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  WTCBNODE *n = p ? (WTCBNODE *)p->alloc(p, sizeof(WTCBNODE), WM_ZERO) : nullptr;
  if (!n) return (int)W_ENOMEM;
  n->routine = routine;
  n->a = a;
  n->b = b;
  n->next = *list;
  *list = n;
  if (WTTGCB *tg = vt_tgcb()) {
    znAtomicOr(&tg->flags, WTG_EVWORK);
    wtgpost(&tg->evecb, 0);
  }
  return 0;
}

// Calls and frees each node in list order. The list is taken off its anchor
// first: a callback that queues another one queues it for the next round.
extern "C" int vtexeccb(WTCBNODE **list) {
  if (!list) return (int)WTSBDHDL;
  WTCBNODE *n = *list;
  *list = nullptr;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  while (n) {
    WTCBNODE *next = n->next;
    wt_defcb_fn routine = n->routine;
    word a = n->a, b = n->b;
    if (p) p->free(p, n, sizeof(WTCBNODE), 0);
    routine(a, b);
    n = next;
  }
  return 0;
}

// The monitor connections' service: no monitor server connects sockets in
// this system, so there is nothing to read or answer.
extern "C" int vt_check_wqs(void) { return 0; }
