// wktterm: the end of a task for the message library: its message buffer
// goes back to the message-buffer pool.
#include "vy.h"

extern "C" int wktterm(void *task) {
  WTTCB *t = task == (void *)1 ? vt_current() : (WTTCB *)task;
  WMPOOL *p = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_MSGPOOL) : nullptr;
  if (!t || !p || !t->lcb[WK_LCB_MSGBUF]) return 0;
  vmfree_handler(p, qp<void>(t->lcb[WK_LCB_MSGBUF]), WK_MSGBUF, 0);
  t->lcb[WK_LCB_MSGBUF] = 0;
  return 0;
}
