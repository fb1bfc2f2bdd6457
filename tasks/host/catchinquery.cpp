// catchinquery: user signal 1 asks for a traceback inquiry, but only when
// the WTDEBUG keyword qelrep is on: the inquiry is marked and the event task
// woken, which makes every waiting task report (vt_inquire_tasks).
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" void catchinquery(int, siginfo_t *, void *) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  if (!(vt_tgcb()->hs.snapflags & WTS_QELREP)) return;
  __atomic_store_n(&vt_record_traceback_info, 1u, __ATOMIC_SEQ_CST);
  vt_wakeup_event_task();
}
