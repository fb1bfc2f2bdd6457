// Creates a task: a zeroed task block, linked as its parent's first child and
// into the ring of all tasks just before MAIN (so the ring runs oldest first).
#include "vtlocal.h"

extern "C" int wtcreat(word *id, const char *name, int namelen, word parent, word flags) {
  WTTGCB *tg = vt_tgcb();
  // MAIN is created as its own parent: the static block it is about to get.
  WTTCB *p = !tg->maintask && parent == vt_id(tg->mainstore) ? tg->mainstore : vt_tcb(parent);
  if (!p) return WTENOTSK;
  if (namelen < 0) namelen = 0;
  WTTCB *t = vvtgtcb(namelen);
  if (!t) return W_ENOMEM;
  t->self = vt_id(t);
  t->priority = 5;
  t->state = WT_NOT_INIT;
  t->seq = tg->seqno++;
  t->classflags = (word)WTC_ALL | ((flags & WTCR_SYSTEM) ? (word)WTC_SYSTEM : 0u);
  t->leader = (flags & WTCR_LEADER) ? t : (p == t ? t : p->leader);
  if (p == t) {
    // MAIN: its own parent, a ring of its own.
    t->parent = t;
    t->ringnext = t->ringprev = t;
  } else {
    t->parent = p;
    t->sibling = p->child;
    p->child = t;
    WTTCB *main = tg->maintask;
    WTTCB *last = main->ringprev;
    t->ringnext = main;
    t->ringprev = last;
    last->ringnext = t;
    main->ringprev = t;
  }
  wtsini(&t->delsem);
  memset(t->modbytes, 1, QEL_MODULES);
  char *full = t->fullname;
  memcpy(full, name, (size_t)namelen);
  full[namelen] = 0;
  t->fulllen = (word)namelen;
  memset(t->name, ' ', 8);
  memcpy(t->name, name, namelen < 8 ? (size_t)namelen : 8);
  *id = vt_id(t);
  return 0;
}
