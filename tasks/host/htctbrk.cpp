// htctbrk: interrupt and user signal 2 raise attention. Inside the signal
// handler only words are set and the event task is woken: attention pending
// (GCB word 3) with the attention hook (word 17). The event task, or the
// running task at its next poll, hands it on (vtbreak). A task that has not
// polled for its Ctrl-C wait since its first unpolled Ctrl-C gets its break
// at once (ht_timest_brk).
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" void htctbrk(int, siginfo_t *, void *context) {
  if (!v_global_gcb_anchor || !vt_tgcb()) return;
  WTTGCB *tg = vt_tgcb();
  gcb_word(GCB_ATTN) = 1;
  gcb_word(GCB_ATTNCODE) = tg->hs.attnhook;
  vt_wakeup_event_task();
  ht_break_check(context);
}
