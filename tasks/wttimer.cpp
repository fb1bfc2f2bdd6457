// One timer per task: mode 3 is a plain host sleep; any other mode cancels
// the armed timer and, with a positive time, arms a new one that posts the
// ECB at expiry (without an ECB the task sleeps until it expires); a time of
// 0 or less posts the ECB at once. Ties expire in the order they were armed.
#include "vtlocal.h"

// Takes t's timer out of the list.
void vt_timer_cancel(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  if (!t->tarmed) return;
  for (WTTCB **pp = &tg->timers; *pp; pp = &(*pp)->tnext) {
    if (*pp != t) continue;
    *pp = t->tnext;
    break;
  }
  t->tnext = nullptr;
  t->tarmed = 0;
  t->tecb = nullptr;
}

extern "C" int wttimer(int32_t ms, word mode, WTECB *ecb) {
  if (mode == 3) return hthsleep(ms);
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = ht_get_thread_tcb();
  if (!t) return 0;
  vt_timer_cancel(t);
  if (ms <= 0) {
    if (ecb) wtgpost(ecb, 0);
    return 0;
  }
  WTECB own{};
  WTECB *e = ecb ? ecb : &own;
  t->tdeadline = vt_mono_ms() + ms;
  t->tecb = e;
  WTTCB **pp = &tg->timers;
  while (*pp && (*pp)->tdeadline <= t->tdeadline) pp = &(*pp)->tnext;
  t->tnext = *pp;
  *pp = t;
  t->tarmed = 1;
  vttschd();
  if (!ecb) {
    WTECB *list[1] = {&own};
    wtgwait(nullptr, 1, 1, list);
    vt_timer_cancel(t);
  }
  return 0;
}
