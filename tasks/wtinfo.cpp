// Information about a task in eleven words.
#include "vtlocal.h"

extern "C" int wtinfo(word task, word *r) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  WTTCB *p = t->parent;
  WTTCB *g = t->leader;
  r[0] = qw(t->fullname);
  r[1] = t->fulllen;
  r[2] = qw(t->curreb);
  r[3] = t->seq;
  // A task that is its own parent reports 0, the same answer wtgpar gives.
  r[4] = p && p != t ? vt_id(p) : 0;
  r[5] = g ? qw(g->fullname) : 0;
  r[6] = g ? g->fulllen : 0;
  r[7] = g ? vt_id(g) : 0;
  r[8] = g ? g->seq : 0;
  r[9] = task;
  // Value 1 marks a positive hold count and 2 a nonzero deletion stage; both together give 3.
  r[10] = (t->hold > 0 ? 1u : 0u) | (t->delstage != 0 ? 2u : 0u);
  return 0;
}
