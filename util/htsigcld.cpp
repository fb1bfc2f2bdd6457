// htsigcld: the SIGCHLD routine handed to the kernel library. It runs inside
// a signal handler: it only sets the child-check word and wakes the idle
// task, and the event task reaps the children (hzchkcld).
#include "hzlocal.h"

extern "C" void htsigcld(int) {
  if (!v_global_gcb_anchor) return;
  WTTGCB *tg = vt_tgcb();
  if (!tg) return;
  __atomic_store_n(&tg->sg.childcheck, 1u, __ATOMIC_SEQ_CST);
  htwidle();
}
