// The deadlock dialogue of the event task (WTDEBUG DEADLOCK). With the abort
// flag DEADLOCK, or while a crash is in progress, the deadlock is reported
// (internal text 141), the abort actions run and the crash road is taken.
// Otherwise the user would be asked through the display layer's requestor;
// this system has no requestor, so the menu cannot be put up and the same
// road is taken.
#include "vtlocal.h"

static void say(const char *text) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f("%s", text);
}

static void crash_141(void) {
  say(vvthmsg(141));
  vacrash();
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
  // A menu for the requestor begins with '@'; without a requestor it is
  // never shown.
  crash_141();
  return 0;
}
