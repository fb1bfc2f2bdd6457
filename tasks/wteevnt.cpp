// Whether anything else can still happen in the process: after one yield,
// another eligible task, a long wait, attention, an armed timer, a shutdown
// request or work for the event task answers 1; otherwise only the deadlock
// override does.
#include "vtlocal.h"

extern "C" int wteevnt(void) {
  vtdoit();
  WTTGCB *tg = vt_tgcb();
  WTTCB *self = vt_running();
  int any = 0;
  vt_lock();
  for (int p = 0; p < WT_NPRI - 1 && !any; p++)
    for (WTTCB *t = tg->rq[p].first; t && !any; t = t->rqlink)
      if (t != self && vt_eligible(t)) any = 1;
  if (!any && vt_forev_waits()) any = 1;
  if (!any && (gcb_word(GCB_ATTN) || tg->timers ||
               __atomic_load_n(&tg->hs.shutreq, __ATOMIC_SEQ_CST) ||
               (tg->flags & (word(WTG_EVWORK) | word(WTG_EVPEND)))))
    any = 1;
  vt_unlock();
  if (any) return 1;
  return tg->sg.deadoverride ? 1 : 0;
}
