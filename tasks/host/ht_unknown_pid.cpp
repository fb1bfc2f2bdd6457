// ht_unknown_pid: a child process the kernel library does not track has
// changed state. The child-check word is set and the idle task woken; the
// event task reaps the children (hzchkcld). Runs inside a signal handler.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" int ht_unknown_pid(void) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return 0;
  __atomic_store_n(&vt_tgcb()->sg.childcheck, 1u, __ATOMIC_SEQ_CST);
  vt_wakeup_event_task();
  return 0;
}

extern "C" void ht_unknown_child(int, int) { ht_unknown_pid(); }
