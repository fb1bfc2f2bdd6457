// The deadlock dialogue of the event task (WTDEBUG DEADLOCK). With the abort
// flag DEADLOCK, or while a crash is in progress, the deadlock is reported
// (internal text 141), the abort actions run and the crash road is taken.
// Otherwise the menu of internal texts 129 to 135 is put to the user through
// the requestor when it is a choice text (it begins with the marker '@'):
// attention, the debugger, the tracebacks of all tasks, or the traceback of
// one task. Any other answer, or a requestor that cannot ask, reports the
// deadlock and takes the crash road.
#include "vtlocal.h"
#include "options.h"

static void say(const char *text) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", text);
}

static void crash_141(void) {
  say(vvthmsg(141));
  vacrash();
}

// The traceback of a task the user picks, shown in a requestor to
// acknowledge.
static void one_traceback(void) {
  word id = vvtrqtid();
  WTTCB *t = id ? vt_tcb(id) : nullptr;
  if (!t) return;
  static const char closing[] = "\n\nHit Enter to Continue:";
  char text[1000];
  vtgettb(nullptr, (int)t->seq, text, (int)(sizeof text - sizeof closing + 1), nullptr);
  size_t n = strlen(text);
  memcpy(text + n, closing, sizeof closing);
  int32_t result = 0;
  char reply[4];
  vurrqst(1, text, "Traceback", reply, &result, (int32_t)sizeof reply);
}

extern "C" int vvtdeadlock_detected(void) {
  WTTGCB *tg = vt_tgcb();
  if ((tg->abortflags & HT_ABORT_DEADLOCK) || (tg->flags & WTG_CRASHING)) {
    say(vvthmsg(141));
    ht_handle_abort(tg->running, vvthmsg(141));
    vacrash();
    return 0;
  }
  char menu[1024];
  size_t n = 0;
  menu[0] = 0;
  for (int i = 129; i <= 135 && n < sizeof menu - 2; i++) {
    const char *t = vvthmsg(i);
    size_t l = strlen(t);
    if (n + l + 2 > sizeof menu) break;
    memcpy(menu + n, t, l);
    n += l;
    menu[n++] = '\n';
    menu[n] = 0;
  }
  int32_t answer = -1;
  char reply[4];
  if (menu[0] != '@' || vurrqst(0, menu, "System Deadlocked", reply, &answer, (int32_t)sizeof reply) != 0) {
    crash_141();
    return 0;
  }
  switch (answer) {
    case 0:
      v_global_gcb_anchor[GCB_ATTN] = 1;
      break;
    case 1:
      ht_invoke_debugger();
      break;
    case 2:
      vt_trace();
      break;
    case 3:
      one_traceback();
      break;
    default:
      crash_141();
  }
  return 0;
}
