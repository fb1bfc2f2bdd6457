// The host mode, fixed once at start-up: option SETJMP 0 (or an option that
// cannot be read) selects thread mode, any other value user contexts.
// vtusemode takes the choice directly, so that callers and tests can supply
// it without the option registry.
#include "vtlocal.h"

extern "C" int vtusemode(int mode) {
  WTTGCB *tg = vt_tgcb();
  if (mode == WT_MODE_THREADS) {
    gcb_word(GCB_THREADMODE) = 1;
    tg->threadmode = 1;
    tg->flags |= WTG_THREADS;
  } else {
    gcb_word(GCB_THREADMODE) = 0;
    tg->threadmode = 0;
    tg->flags &= ~(word)WTG_THREADS;
  }
  return 0;
}

extern "C" int vtusethr(void) {
  double v = 0;
  int rc = wyrnget("SETJMP", 6, 0, 0, 0, &v, nullptr);
  return vtusemode(rc == 0 && v != 0 ? WT_MODE_CONTEXTS : WT_MODE_THREADS);
}
