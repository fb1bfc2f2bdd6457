// catchdanger: page space is low. The word is set and the event task woken,
// which writes the warning (internal text 184). The table binds it to a
// signal this host lacks, so it is installed for none.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" void catchdanger(int, siginfo_t *, void *) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  __atomic_store_n(&vt_tgcb()->hs.pagelow, 1u, __ATOMIC_SEQ_CST);
  vt_wakeup_event_task();
}
