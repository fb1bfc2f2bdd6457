// vtbreak: hands pending attention on, in the running task. With a server
// shutdown ECB registered, attention counts as a shutdown request. With a
// session layer's attention ECB (print-vector slot 25) the ECB is posted and
// attention suppressed; without one the attention is task signal 1. A system
// task never takes it: it goes to the kernel task, queued as signal 1, so
// that neither the idle nor the event task is deleted by a Ctrl-C.
#include "vtlocal.h"

// The session layer's attention ECB: the block in print-vector slot 25
// begins with an ECB.
static WTECB *session_ecb() {
  word *pv = yp_vector();
  return pv ? qp<WTECB>(pv[25]) : nullptr;
}

extern "C" int vtbreak(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *self = ht_get_thread_tcb();
  if (self) self->pollwatch = 0;
  if (!gcb_word(GCB_ATTN)) return 0;
  gcb_word(GCB_ATTN) = 0;
  gcb_word(GCB_ATTNCODE) = 0;
  if (tg->hs.svecb) {
    tg->hs.shutmsg = 0;
    __atomic_add_fetch(&tg->hs.shutreq, 1u, __ATOMIC_SEQ_CST);
    vt_wakeup_event_task();
  }
  if (!__atomic_load_n(&tg->hs.shutreq, __ATOMIC_SEQ_CST) && !tg->hs.shutprog) {
    if (WTECB *e = session_ecb()) {
      if (!e->posted) wtgpost(e, 0);
      wtesupr();
      vtdoit();
      if (tg->wtdebug & WTDB_WTPOLL) gcb_word(GCB_ATTNCODE) = tg->hs.attnhook;
      return 0;
    }
    WTTCB *to = self && !(self->classflags & WTC_SYSTEM) ? self : tg->kerneltask;
    if (to) wtsignl(to == self ? 1 : vt_id(to), 1, nullptr, nullptr);
    return 0;
  }
  tg->hs.shutprog = 0;
  gcb_word(GCB_ATTN) = 0;
  gcb_word(GCB_ATTNCODE) = 0;
  vtdoit();
  return 0;
}
