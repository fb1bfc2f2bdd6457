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

// Stage 1: the task leaves every wait, its watch of another deletion and its
// timer, and its descendants leave the run queues.
static void begin(WTTCB *t) {
  gcb_word(GCB_NDELETING)++;
  t->delstage = 1;
  t->usagets = 0;
  t->noyield = 0;
  if (WTTCB *w = t->delwatched) {
    w->delcount--;
    t->delwatched = nullptr;
  }
  vt_timer_cancel(t);
  hzclnwt(t->seq);
  vt_sem_leave_queue(t, 0);
  leave_ecb_wait(t);
  t->deferred &= ~(word)WTD_DELETE;
  vt_signals_release(t);
  stop_descendants(t);
}

// Stage 2: the children, newest first, with the code their parent's code gives.
static void delete_children(WTTCB *t, wrcode code, word flag) {
  wrcode childcode = (code == 0 || code == WTEPRDIE) ? WTEPRDIE : WTEPRERR;
  while (t->child) {
    WTTCB *c = t->child;
    if (wtdelet(vt_id(c), childcode, flag) != 0 && t->child == c) {
      // A child that can no longer be deleted is at least unlinked.
      t->child = c->sibling;
    }
  }
  t->delstage = 2;
}

// Runs an exit routine once.
static void run_exit(WTTCB *t, wt_exit_fn *slot, wrcode code) {
  if (wt_exit_fn x = *slot) {
    *slot = nullptr;
    x(code, vt_id(t));
  }
}

// Stage 4: exit routine 1, the environments (newest first), the descriptor
// waits, exit routine 2 and the semaphores still held, then the end ECB.
static void release(WTTCB *t, wrcode code) {
  run_exit(t, &t->exit1, code);
  while (t->firstreb) wtrdel(t->firstreb);
  vt_clear_fd_io(t);
  run_exit(t, &t->exit2, code);
  free_held_semaphores(t);
  t->delstage = 4;
  // The end ECB is posted before the subsystem task ends, while the task's
  // return codes still exist for a waiter that takes them over.
  if (WTECB *e = t->endecb) {
    t->endecb = nullptr;
    wtgpost(e, code);
  }
}

// The subsystems' ends of the task, once.
static void end_subsystems(WTTCB *t) {
  if (t->endflags & WTE_ENDS) return;
  t->endflags |= WTE_ENDS;
  vt_snap_dump_at_end();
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

// Stage 5: the task leaves the tree and the ring and becomes a zombie; a
// deleted event task is replaced.
static void finish(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  vtuckstk(t);
  t->heappool = nullptr;
  t->delstage = 5;
  t->identity = 0;
  unlink_task(t);
  t->priority = 0;
  vvtsfr_holder(&t->delsem, nullptr);
  vt_snap_due_at_end();
  bool wasevent = t == tg->eventtask;
  vt_lock();
  if (t->state == WT_READY) vvtremq(t);
  t->state = WT_ZOMBIE;
  vt_unlock();
  gcb_word(GCB_NDELETING)--;
  t->zombielink = tg->zombies;
  tg->zombies = t;
  if (wasevent) {
    tg->eventtask = nullptr;
    word id = 0;
    if (vtcrtsk(vt_id(tg->maintask), "EVENTTSK", vvtevnt, 0, 16384, &id) == 0) {
      tg->eventtask = vt_tcb(id);
      if (tg->kernelreb && tg->eventtask) tg->eventtask->curreb = tg->kernelreb;
    }
  }
}

// Performs the deletion of t; returns only when t is not the running task.
static int perform(WTTCB *t, wrcode code, word flag) {
  if (t->delstage != 0) {
    t->reqflags |= WTQ_AGAIN;
    return 0;
  }
  begin(t);
  if (code == 0) code = t->delcode;
  delete_children(t, code, flag);
  release(t, code);
  end_subsystems(t);
  bool running = t == gcb_ptr<WTTCB>(GCB_WTSELF) && !(t->endflags & WTE_NEVER);
  finish(t);
  if (running) {
    vvtswtch();
    wynever(W_ESYSER, "wtdelet", "Unexpected return from vtswtch()");
  }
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
    return perform(t, code, flag);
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
