// Sends a task signal: to the running task it is delivered at once, to
// another task it is queued and the task woken; without a result ECB the
// sender waits until the signal has been handled (0x8000301E when the
// receiver was deleted first).
#include <string.h>
#include "vtsig.h"

extern "C" int wtsignl(word task, word signo, void *record, WTECB *result) {
  if (signo > WT_NSIGS) return WTEBDENO;
  WTTCB *t = vt_tcb(task);
  if (!t || t->delstage == 5) return WTSBDTSK;
  if (t->state == WT_NOT_INIT) return 0;
  word *rec = static_cast<word *>(record);
  WTTCB *me = ht_get_thread_tcb();
  if (t == me) {
    // Signal 0 to oneself is a deletion (there is no handler of it).
    if (signo == 0) return wtdelet(vt_id(t), rec ? rec[3] : 0, 0);
    vvtdosg(signo, 0, rec, result);
    return 0;
  }
  WTSIGE *e = vt_sig_take();
  if (!e) return W_ENOMEM;
  e->signo = signo;
  e->record = rec;
  e->result = result;
  e->receiver = t;
  if (result) {
    e->sendlink = reinterpret_cast<WTSIGE *>(uintptr_t(WT_NOSENDER));
  } else {
    e->sendlink = me->sigsent;
    me->sigsent = e;
  }
  e->next = t->siglist;
  t->siglist = e;
  t->sigcount++;
  if (signo <= 2) vt_sig_boost(t);
  t->classflags |= WTC_SIGPEND;
  vtwakeuptask(t);
  if (result) return 0;
  WTECB *list[1] = {&e->ecb};
  wtgwait(nullptr, 1, 1, list);
  // A receiver deleted before it handled the signal posts 0x8000301E.
  wrcode got = e->ecb.code;
  WTSIGE **pp = &me->sigsent;
  while (WTSIGE *x = *pp) {
    if (x->next == reinterpret_cast<WTSIGE *>(uintptr_t(WT_NOSENDER))) {
      *pp = x->sendlink;
      vt_sig_give(x);
    } else {
      pp = &x->sendlink;
    }
  }
  return got == WTSBDTSK ? WTSBDTSK : 0;
}
