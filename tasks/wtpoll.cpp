// Delivers what is pending for the running task at a safe point: a shutdown
// in progress (a yield), attention (vtbreak), a deletion requested by
// another task (deferred while the task is in a hold), then its pending task
// signals, newest first. Attention (signal 1) stays pending,
// with everything behind it, while a hold count is positive.
#include "vtsig.h"

// The deletion another task asked for; false when it is deferred.
static void requested_deletion(WTTCB *t) {
  t->reqflags &= ~(word)WTQ_OTHER;
  if ((t->hold > 0 || t->hold2 > 0) && !(t->reqflags & WTQ_FLAG)) {
    t->deferred |= WTD_DELETE;
    return;
  }
  if (t->delstage != 0) {
    t->reqflags |= WTQ_AGAIN;
    return;
  }
  wtdelet(vt_id(t), t->delcode, t->reqflags & WTQ_FLAG);
  wynever(W_ESYSER, "vtdoit", "Unexpected return from vtdelet()");
}

extern "C" int wtpoll(void) {
  WTTCB *t = ht_get_thread_tcb();
  if (!t) return 0;
  t->pollwatch = 0;
  if (t->noyield || t->state == WT_SPLIT) return 0;
  if (t->hold < 0) t->hold = 0;
  if (t->hold2 < 0) t->hold2 = 0;
  WTTGCB *tg = vt_tgcb();
  if (__atomic_load_n(&tg->hs.shutprog, __ATOMIC_SEQ_CST)) {
    // A shutdown request is being handled: attention is dropped, and the
    // event task gets its turn.
    __atomic_store_n(&tg->hs.shutprog, 0u, __ATOMIC_SEQ_CST);
    gcb_word(GCB_ATTN) = 0;
    gcb_word(GCB_ATTNCODE) = 0;
    vtdoit();
  }
  if (gcb_word(GCB_ATTN)) vtbreak();
  if (t->reqflags & WTQ_OTHER) {
    requested_deletion(t);
    return 0;
  }
  if (!t->siglist) {
    if (t->sigdone || t->savedpri) vt_sig_done(t);
    return 0;
  }
  while (WTSIGE *e = t->siglist) {
    if (e->signo == 1) {
      if (t->hold > 0 || t->hold2 > 0) break;
      if (t->delstage != 0 && !(t->reqflags & WTQ_AGAIN)) {
        t->reqflags |= WTQ_AGAIN;
        break;
      }
    }
    t->siglist = e->next;
    t->sigcount--;
    e->next = nullptr;
    e->spare[0] = qw(t->sigdone);
    t->sigdone = e;
    if (e->signo == 0) {
      wrcode code = e->record ? e->record[3] : t->delcode;
      vt_sig_done(t);
      wtdelet(vt_id(t), code, 0);
      return 0;
    }
    vvtdosg(e->signo, 0, e->record, e->result);
  }
  vt_sig_done(t);
  return 0;
}
