// vkmsg: notify routine of option MSGLOAD: the message library is opened
// again for the kernel task's current run environment. Before the library
// is set up at start there is nothing to reopen. 1 when the open fails.
#include "options.h"
#include "tasks.h"

extern "C" wrcode vkmsg(WYR_CALLBACK *cb) {
  (void)cb;
  if (!v_global_gcb_anchor || !gcb_word(GCB_MSGPOOL)) return 0;
  WTTGCB *tg = vt_tgcb();
  WTTCB *k = tg ? tg->kerneltask : nullptr;
  WTREB *reb = k && k->curreb ? k->curreb : (tg ? tg->kernelreb : nullptr);
  return wkslang(reb) != 0 ? wrcode(1) : wrcode(0);
}
