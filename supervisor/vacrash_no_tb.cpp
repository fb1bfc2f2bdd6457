// vacrash_no_tb: the crash road without a traceback, for the configuration
// step before tasks can write one. It always ends the process with 5.
#include "supervisor.h"
#include "tasks.h"
#include "options.h"

extern "C" {
void htsetshutdown_timeout(void);
void vtlogerrmsg(const char *format, ...);
}
void va_shutdown_request(WTTGCB *tg, WTTCB *self);

extern "C" void vacrash_no_tb(void) {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  // Before the task world exists there is no orderly road to take.
  if (!tg || !tg->maintask) {
    vypsync();
    haexit(VA_XCRASH);
  }
  htsetshutdown_timeout();
  if (++tg->crashcount >= 5) haexit(VA_XCRASH);
  WTTCB *self = vt_current();
  if (tg->flags & (1u << 23)) haexit(VA_XCRASH);
  tg->flags |= 1u << 23;
  vypsync();
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SCONS)) f("");
  if (!self || qw(self) == tg->maintask) haexit(VA_XCRASH);
  if (qw(self) == tg->eventtask && tg->kerneltask) wtdelet(tg->kerneltask, 0, 1);
  va_shutdown_request(tg, self);
  WTECB never = {};
  WTECB *list[1] = {&never};
  wtgwait(nullptr, 1, 1, list);
  haexit(VA_XCRASH);
}
