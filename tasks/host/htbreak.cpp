// htbreak: the host's break hook, given the code address where it was
// reached. With attention pending it finds the image of that address and
// handles the attention in the running task; otherwise the attention hook
// word (GCB word 17) is cleared and the task yields when its time slice
// has expired, or the emulated Ctrl-C takes a step.
#include "htlocal.h"
#include "../vtlocal.h"

extern "C" int htbreak(word address) {
  WTTGCB *tg = vt_tgcb();
  if (!tg) return 0;
  if (gcb_word(GCB_ATTN)) {
    (void)vipcgtpidb(address);  // the image reached; nothing on this host depends on it
    vtbreak();
    return 0;
  }
  gcb_word(GCB_ATTNCODE) = 0;
  if (__atomic_load_n(&tg->flags, __ATOMIC_SEQ_CST) & WTG_TSLICE) {
    znAtomicAnd(&tg->flags, ~(word)WTG_TSLICE);
    vtdoit();
  } else if (tg->hs.cntlc.active) {
    vt_emulate_cntlc();
  }
  return 0;
}
