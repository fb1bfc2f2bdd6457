// The event task (priority 0): the work that other threads, signal handlers
// and ending tasks cannot do themselves, in rounds: deletions of tasks that
// never started, shutdown requests, external posts, deferred callbacks,
// attention, child processes, traceback inquiries, memory snapshots and the notes of the host; then, with
// WTDEBUG DEADLOCK, the deadlock check; then it waits on its ECB.
#include "vtlocal.h"

namespace {

void say(const char *text) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", text);
}

// The first request's notice to the main image: the session layer opens
// the message queue "__KERNEL_MSG_HDL" through print-vector slot 50, and a
// message whose tag is 2, with no data, is sent on the handle it returns.
typedef int32_t (*yp_open_fn)(void *reb, int32_t mode, const char *name, int32_t len, word *handle,
                              word flags);
bool send_notice(WTTGCB *tg) {
  yp_open_fn open = yp_slot<yp_open_fn>(50);
  word handle = 0;
  if (!open || open(tg->kernelreb, 2, "__KERNEL_MSG_HDL", 16, &handle, 0) != 0) return false;
  WHDESC notice = {2, nullptr, 0, 0, 0};
  return whsend(handle, &notice, 0, nullptr) == 0;
}

WTECB kill_result;

void shutdown_round(WTTGCB *tg) {
  WTHTSIG &h = tg->hs;
  if (!tg->kerneltask) return;
  word n = __atomic_exchange_n(&h.shutreq, 0u, __ATOMIC_SEQ_CST);
  if (!n) return;
  if (h.svecb) {
    h.svposted = 1;
    wtgpost(h.svecb, 0);
    return;
  }
  if (h.shutdone++ == 0) {
    if (h.shutmsg) {
      if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) {
        f(vvtbmsg((int)h.shutmsg));
        f("");
      }
    }
    if (!send_notice(tg)) __atomic_add_fetch(&h.shutreq, 1u, __ATOMIC_SEQ_CST);
    return;
  }
  // A later request deletes the kernel task (task signal 0), once.
  if (h.shutdone == 2) {
    wtgclr(&kill_result);
    wtsignl(vt_id(tg->kerneltask), 0, nullptr, &kill_result);
  }
}

// Deadlock: nothing can ever wake a task. No counted descriptor wait, no
// split task, no attention, no timer and no override; only the idle task is
// READY, and nothing is queued for the event task.
bool deadlocked(WTTGCB *tg) {
  if (vt_are_fds_registered() || tg->sg.splitcount || tg->timers || gcb_word(GCB_ATTN) ||
      tg->sg.deadoverride)
    return false;
  if (tg->xqueue || __atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST)) return false;
  if (__atomic_load_n(&tg->hs.shutreq, __ATOMIC_SEQ_CST)) return false;
  int ready = 0;
  WTTCB *m = tg->maintask, *t = m;
  do {
    if (t != tg->eventtask && (t->state == WT_READY || t->state == WT_RUNNING)) {
      if (t != tg->idletask) return false;
      ready++;
    }
    t = t->ringnext;
  } while (t && t != m);
  return ready == 1;
}

}  // namespace

extern "C" void vvtevnt(word, word) {
  WTTGCB *tg = vt_tgcb();
  if (tg->kernelreb) {
    int code = 0;
    vtrcset(1, tg->kernelreb, &code);
  }
  for (;;) {
    tg->evecb.waiter = 0;
    wtgclr(&tg->evecb);
    do {
      tg->flags &= ~(word)WTG_EVWORK;
      while (tg->dellist) {
        WTTCB *t = tg->dellist;
        tg->dellist = t->dellink;
        t->dellink = 0;
        wtdelet(vt_id(t), t->delcode, 1);
      }
      shutdown_round(tg);
      znAtomicAnd(&tg->notify, ~1u);
      WTECB *e;
      int code;
      while (vt_get_next_external_post(&e, &code)) wtgpost(e, code ? W_ESYSER : 0);
      if (tg->sg.cblist) vtexeccb(&tg->sg.cblist);
      vt_check_wqs();
      if (gcb_word(GCB_ATTN) && !tg->hs.attndeliver) vtbreak();
      if (tg->timers) vttschd();
      if (__atomic_exchange_n(&tg->sg.childcheck, 0u, __ATOMIC_SEQ_CST)) hzchkcld();
      if (__atomic_exchange_n(&vt_record_traceback_info, 0u, __ATOMIC_SEQ_CST)) {
        vt_inquire_tasks();
      }
      if (tg->hs.snapflags & WTS_DUE) {
        tg->hs.snapflags &= ~(word)WTS_DUE;
        vt_snapshot();
      }
      if (__atomic_exchange_n(&tg->hs.pagelow, 0u, __ATOMIC_SEQ_CST)) say(vvthmsg(184));
      if (__atomic_exchange_n(&tg->hs.tzchanged, 0u, __ATOMIC_SEQ_CST)) {
        say(vvthmsg(185));
        say(vvthmsg(186));
        say(" ");
      }
      if (__atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST) & 2) {
        znAtomicAnd(&tg->notify, ~2u);
        vtAttentionRequest();
      }
    } while (tg->dellist || __atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST) ||
             (tg->kerneltask && __atomic_load_n(&tg->hs.shutreq, __ATOMIC_SEQ_CST)));
    if ((tg->wtdebug & WTDB_DEADLOCK) && deadlocked(tg)) vvtdeadlock_detected();
    WTECB *list[1] = {&tg->evecb};
    wtgwait(nullptr, 1, 1, list);
  }
}
