// Task-signal entries, the handler-stack table, the processed list, the
// priority boost and the holds of the running task.
#include <setjmp.h>
#include <string.h>
#include "vtsig.h"

WTSIGE *vt_sig_take(void) {
  WTTGCB *tg = vt_tgcb();
  WTSIGE *e = tg->sg.sigfree;
  if (e) {
    tg->sg.sigfree = e->next;
  } else {
    WTTCB *m = tg->maintask;
    WMPOOL *p = m && m->curreb ? m->curreb->pool : nullptr;
    if (!p) p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    if (!p) return nullptr;
    e = (WTSIGE *)p->alloc(p, sizeof(WTSIGE), WM_ZERO);
    if (!e) return nullptr;
  }
  memset(e, 0, sizeof *e);
  e->len = sizeof(WTSIGE);
  return e;
}

void vt_sig_give(WTSIGE *e) {
  WTTGCB *tg = vt_tgcb();
  memset(e, 0, sizeof *e);
  e->next = tg->sg.sigfree;
  tg->sg.sigfree = e;
}

WTHSENT *vt_hstab(WTTCB *t, word signo, bool make) {
  if (signo < 1 || signo > WT_NSIGS) return nullptr;
  if (!t->hstab) {
    if (!make || !t->heappool) return nullptr;
    WMPOOL *p = t->heappool;
    WTHSENT *tab = (WTHSENT *)p->alloc(p, WT_NSIGS * sizeof(WTHSENT), WM_ZERO | WM_KEEPL);
    if (!tab) return nullptr;
    memset(tab, 0, WT_NSIGS * sizeof(WTHSENT));
    t->hstab = tab;
  }
  return &t->hstab[signo - 1];
}

static WTSIGE *const PROCESSED = reinterpret_cast<WTSIGE *>(uintptr_t(WT_NOSENDER));

void vt_sig_done(WTTCB *t) {
  WTSIGE *e = t->sigdone;
  t->sigdone = nullptr;
  while (e) {
    WTSIGE *n = reinterpret_cast<WTSIGE *>(e->spare[0]);
    if (e->sendlink != PROCESSED) {
      // Its sender waits: the sender gives the entry back.
      e->next = PROCESSED;
      wtgpost(&e->ecb, e->record ? e->record[3] : 0);
    } else {
      vt_sig_give(e);
    }
    e = n;
  }
  vt_sig_restore(t);
  if (!t->siglist) {
    t->sigcount = 0;
    t->classflags &= ~(word)WTC_SIGPEND;
  }
}

// savedpri holds the saved priority plus 1; 0 when none is saved.
void vt_sig_boost(WTTCB *t) {
  if (t->priority <= 2) return;
  if (!t->savedpri) t->savedpri = t->priority + 1;
  vt_stpri(t, 2);
}

void vt_sig_restore(WTTCB *t) {
  if (!t->savedpri) return;
  word p = t->savedpri - 1;
  t->savedpri = 0;
  if (p != t->priority) vt_stpri(t, p);
}

void vt_sig_resume(WTTCB *t) {
  word point = t->resume, code = t->resumecode;
  t->resumecode = 0;
  siglongjmp(*reinterpret_cast<sigjmp_buf *>(uintptr_t(point)), (int)code);
}

// A deleted task gives up its signals: every pending entry's waiting sender
// (or result ECB) is posted with 0x8000301E, as the signal will never be
// handled; the entries it sent and still waits for are left to their
// receivers to give back.
void vt_signals_release(WTTCB *t) {
  vt_sig_done(t);
  WTSIGE *e = t->siglist;
  t->siglist = nullptr;
  t->sigcount = 0;
  while (e) {
    WTSIGE *n = e->next;
    if (e->result) wtgpost(e->result, WTSBDTSK);
    if (e->sendlink != PROCESSED) {
      e->next = PROCESSED;
      wtgpost(&e->ecb, WTSBDTSK);
    } else {
      vt_sig_give(e);
    }
    e = n;
  }
  for (WTSIGE *s = t->sigsent; s;) {
    WTSIGE *n = s->sendlink;
    if (s->next == PROCESSED) {
      vt_sig_give(s);
    } else {
      s->sendlink = PROCESSED;
      s->ecb.waiter = nullptr;
    }
    s = n;
  }
  t->sigsent = nullptr;
  t->classflags &= ~(word)WTC_SIGPEND;
}

int vtinhsig_inherit_signals(WTTCB *t, WTTCB *parent) {
  if (!parent || parent == t || !parent->hstab) return 0;
  for (word n = 1; n <= WT_NSIGS; n++) {
    WTHSENT *from = &parent->hstab[n - 1];
    if (!from->count) continue;
    WTHSENT *to = vt_hstab(t, n, true);
    if (!to || !t->heappool) return W_ENOMEM;
    WMPOOL *p = t->heappool;
    auto *s = (wt_sighdl_fn *)p->alloc(p, from->cap * sizeof(word), WM_KEEPL);
    if (!s) return W_ENOMEM;
    memcpy(s, from->stack, from->count * sizeof(word));
    to->stack = s;
    to->cap = from->cap;
    to->count = from->count;
  }
  return 0;
}

void vt_hold(void) {
  if (WTTCB *t = ht_get_thread_tcb()) t->hold++;
}

void vt_unhold(void) {
  WTTCB *t = ht_get_thread_tcb();
  if (!t || --t->hold > 0) return;
  if (t->hold2 > 0) return;
  if (t->deferred & WTD_DELETE) {
    t->deferred &= ~(word)WTD_DELETE;
    wtdelet(vt_id(t), 0, 0);
    return;
  }
  if (t->siglist || (t->reqflags & WTQ_OTHER)) wtpoll();
}
