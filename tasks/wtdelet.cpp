// Task deletion. A task is always deleted by itself (a never-started one by
// the event task): another task that asks marks it, wakes it and waits on
// its deletion semaphore until it is gone.
#include <setjmp.h>
#include "vtlocal.h"
#include "vtsem.h"
#include "extio.h"
#include "datalib.h"

// Seizes the deletion semaphore exclusively with no holder task.
static void seize_delsem(WTTCB *t) {
  WTSEM *s = &t->delsem;
  if (s->master) return;
  WTSHR *m = vt_sem_take();
  if (!m) return;
  m->compat = 0;
  m->count = 1;
  m->holder = nullptr;
  m->master = m;
  m->sem = s;
  s->master = m;
}

static void stop_descendants(WTTCB *t) {
  for (WTTCB *c = t->child; c; c = c->sibling) {
    vt_lock();
    if (c->state == WT_READY && c->delstage == 0) vvtremq(c);
    vt_unlock();
    stop_descendants(c);
  }
}

static void free_held_semaphores(WTTCB *t) {
  for (;;) {
    WTSHR *found = nullptr;
    for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = r->alllink)
      if (r->count && r->holder == t) { found = r; break; }
    if (!found) return;
    WTSEM *s = found->sem;
    if (s->magic == WTSEM_MAGIC) s->status = WTSEMDEL;
    vvtsfr_holder(s, t);
  }
}

// A task deleted inside a wait gives up its ECBs: none keeps it as waiter,
// so that their owners can clear, wait on and post them again.
static void leave_ecb_wait(WTTCB *t) {
  vt_lock();
  WTECB **list = t->wlist;
  for (word i = 0; list && i < t->wlen; i++)
    if (list[i] && list[i]->waiter == t) list[i]->waiter = nullptr;
  t->wlist = nullptr;
  t->wneed = t->wposted = t->wlen = 0;
  vt_unlock();
}

static void unlink_task(WTTCB *t) {
  WTTCB *p = t->parent;
  if (p && p != t) {
    WTTCB **pp = &p->child;
    while (*pp && *pp != t) pp = &(*pp)->sibling;
    if (*pp) *pp = t->sibling;
  }
  WTTCB *n = t->ringnext, *v = t->ringprev;
  if (n && v) {
    v->ringnext = t->ringnext;
    n->ringprev = t->ringprev;
  }
  t->ringnext = t->ringprev = 0;
  t->sibling = 0;
}

// Performs the deletion of t; returns only when t is not the running task.
static int perform(WTTCB *t, WTTCB *caller, wrcode code, word flag) {
  WTTGCB *tg = vt_tgcb();
  if (t->delstage != 0) {
    t->reqflags |= WTQ_AGAIN;
    return 0;
  }
  gcb_word(GCB_NDELETING)++;
  t->delstage = 1;
  t->usagets = 0;
  t->noyield = 0;
  if (t->delwatched) {
    WTTCB *w = t->delwatched;
    w->delcount--;
    t->delwatched = 0;
  }
  if (!(t->endflags & WTE_NEVER)) t->tarmed = 0;
  hzclnwt(t->seq);
  vt_sem_leave_queue(t, 0);
  leave_ecb_wait(t);
  t->deferred &= ~(word)WTD_DELETE;
  stop_descendants(t);
  if (code == 0) code = t->delcode;
  word childcode = (code == 0 || code == WTEPRDIE) ? WTEPRDIE : WTEPRERR;
  while (t->child) {
    WTTCB *c = t->child;
    if (wtdelet(vt_id(c), childcode, flag) != 0 && t->child == c) {
      // A child that can no longer be deleted is at least unlinked.
      t->child = c->sibling;
    }
  }
  t->delstage = 2;
  if (t->exit1) {
    wt_exit_fn x = (wt_exit_fn)t->exit1;
    t->exit1 = 0;
    x(code, vt_id(t));
  }
  while (t->firstreb) wtrdel(t->firstreb);
  vt_clear_fd_io(t);
  if (t->exit2) {
    wt_exit_fn x = (wt_exit_fn)t->exit2;
    t->exit2 = 0;
    x(code, vt_id(t));
  }
  free_held_semaphores(t);
  t->delstage = 4;
  // The end ECB is posted before the subsystem task ends, while the task's
  // return codes still exist for a waiter that takes them over.
  if (t->endecb) {
    WTECB *e = t->endecb;
    t->endecb = 0;
    wtgpost(e, code);
  }
  if (!(t->endflags & WTE_ENDS)) {
    t->endflags |= WTE_ENDS;
    vxtterm(vt_id(t));
    vctterm(vt_id(t));
    vqtterm(t);
    VI_MODENTRY *program = vt_pgm_held(t);
    vitterm(t);
    vt_pgm_release(program);
    whtterm(t);
    wrtterm(t);
    wktterm(t);
    vmtterm(t);
  }
  vtuckstk(t);
  t->heappool = 0;
  t->delstage = 5;
  t->identity = 0;
  unlink_task(t);
  t->priority = 0;
  vvtsfr_holder(&t->delsem, nullptr);
  bool wasevent = t == tg->eventtask;
  bool running = t == gcb_ptr<WTTCB>(GCB_WTSELF) && !(t->endflags & WTE_NEVER);
  vt_lock();
  if (t->state == WT_READY) vvtremq(t);
  t->state = WT_ZOMBIE;
  vt_unlock();
  gcb_word(GCB_NDELETING)--;
  t->zombielink = tg->zombies;
  tg->zombies = t;
  if (wasevent) {
    tg->eventtask = 0;
    word id = 0;
    WTTCB *main = tg->maintask;
    if (vtcrtsk(vt_id(main), "EVENTTSK", vvtevnt, 0, 16384, &id) == 0) {
      tg->eventtask = vt_tcb(id);
      if (tg->kernelreb && tg->eventtask) tg->eventtask->curreb = tg->kernelreb;
    }
  }
  if (running) {
    vvtswtch();
    wynever(W_ESYSER, "wtdelet", "Unexpected return from vtswtch()");
  }
  (void)caller;
  return 0;
}

extern "C" int wtdelet(word task, wrcode code, word flag) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  if (t->parent == 0 || t->parent == t || t == tg->maintask) {
    if (tg->crashcount++ < 4) {
      vypsync();
      vaterm(13);
    }
    haexit(1);
  }
  if (t->delstage == 5) return WTSBDTSK;
  WTTCB *caller = ht_get_thread_tcb();
  if (t == caller && t->recarmed && t->recovery) {
    t->recarmed = 0;
    sigjmp_buf *jb = static_cast<sigjmp_buf *>(t->recovery);
    t->recovery = 0;
    siglongjmp(*jb, (int)(code ? code : WTEAHERR));
  }
  if (flag) t->reqflags |= WTQ_FLAG;
  seize_delsem(t);
  if (t->state == WT_NOT_INIT) {
    t->endflags |= WTE_NEVER;
    t->state = WT_DELETE;
    t->dellink = tg->dellist;
    tg->dellist = t;
    tg->flags |= WTG_EVWORK;
    t->delcode = code;
  }
  // The task itself performs its deletion; a never-started one is finished
  // by the event task (or by the caller when there is no event task).
  bool now = t == caller ||
             (t->state == WT_DELETE && (caller == tg->eventtask || !tg->eventtask));
  if (now) {
    if (t->state == WT_DELETE) {
      // Off the deletion list before the event task could meet it again.
      WTTCB **pp = &tg->dellist;
      while (*pp && *pp != t) pp = &(*pp)->dellink;
      if (*pp) *pp = t->dellink;
      t->dellink = 0;
    }
    return perform(t, caller, code, flag);
  }
  if (t->delstage != 0) t->reqflags |= WTQ_AGAIN;
  t->reqflags |= WTQ_OTHER;
  t->delcode = code;
  if (t->priority > 2) vt_stpri(t, 2);
  vtwakeuptask(t);
  caller->delwatched = t;
  t->delcount++;
  vtsgt(&t->delsem, 0);
  vvtsfr_holder(&t->delsem, caller);
  t->delcount--;
  caller->delwatched = 0;
  return 0;
}
