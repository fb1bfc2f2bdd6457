// Delivers a task signal in the running task: the handlers of its number,
// newest first, until one answers, then the default action; the answer
// decides what happens next (carry on, delete, crash, resume).
#include <setjmp.h>
#include <signal.h>
#include <string.h>
#include "vthstk.h"
#include "codegen.h"

static word hgexcept_handler(word *record) { return (word)hgexcept(record); }

// FPSYNC: the first fault is recorded and resumed; later ones resume too,
// until the count word is set to -1, which lets the next one through.
static bool fp_synchronised(word *record) {
  WTTGSIG &sg = vt_tgcb()->sg;
  if (sg.fpcount == 0) {
    memcpy(sg.fprec, record, sizeof sg.fprec);
    sg.fpcount = 3;
    gcb_word(GCB_SIGSENT) = 1;
    return true;
  }
  if (sg.fpcount == -1) {
    sg.fpcount = 0;
    return false;
  }
  return true;
}

extern "C" word vvtdosg(word signo, int hostsig, word *record, WTECB *result) {
  WTTCB *t = ht_get_thread_tcb();
  word def[4] = {signo, 16, 1, 0};
  if (!record) record = def;
  t->resumecode = 0;
  word res = WTWSPERC;
  word *root = qp<word>(t->cur_root);
  if (signo == 3 && root && !root[CG_ROOT_HGEXCEPT]) {
    res = hgexcept_handler(record);
  } else if (signo == 3 && !root && (vt_tgcb()->wtdebug & WTDB_FPSYNC) &&
             fp_synchronised(record)) {
    return WT_RESUME_MARK;
  }
  if (hostsig > 0) {
    sigset_t s;
    sigemptyset(&s);
    sigaddset(&s, hostsig);
    pthread_sigmask(SIG_UNBLOCK, &s, nullptr);
  }
  if (res == WTWSPERC && signo >= 1 && signo <= WT_NSIGS) {
    // The stack may change under a handler (a push or pop of its own): the
    // entry is read again at every step.
    for (int i = 0;; i++) {
      WTHSENT *h = vt_hstab(t, signo, false);
      if (!h || i >= h->count) break;
      res = h->stack[h->count - 1 - i](record);
      if (res != WTWSPERC) break;
    }
    if (res == WTWSPERC) res = vt_default_deletes(t, (int)signo) ? (word)WTSDELET : 0;
  } else if (res == WTWSPERC) {
    res = 0;
  }
  if (result) wtgpost(result, record[3]);
  if (res == WTSABORT) vacrash();
  if (res == WTSDELET) {
    wrcode code = record[3];
    if (signo == 3) code = code == 0 ? WTEAHERR : code == 0x80003033u ? 0 : code;
    if (t->hold > 0 || t->hold2 > 0) {
      t->deferred |= WTD_DELETE;
      t->delcode = code;
      return 0;
    }
    wtdelet(vt_id(t), code, 0);
    return 0;  // the recovery road of a fault may come back here
  }
  t->recarmed = 0;
  if (t->resumecode == WT_RESUME_MARK) {
    t->resumecode = 0;
    return WT_RESUME_MARK;
  }
  if (t->resumecode && t->hold <= 0 && t->hold2 <= 0) {
    t->classflags &= ~(word)WTC_SIGPEND;
    vt_sig_done(t);
    t->nestfault = 0;
    if (!vt_eligible(t)) vtdoit();
    vt_sig_resume(t);
  }
  return res;
}
