// vamain: the main road. The main image named in the VAGC is loaded for the
// kernel task "qelxkern", which is given the image and started; the
// supervisor then waits until the kernel task ends.
#include "supervisor.h"
#include "tasks.h"
#include "options.h"

void vamain(void) {
  VAGC *vagc = vagc_area();
  WTTGCB *tg = vt_tgcb();
  IDB *use = nullptr;
  if (wiloadv(&use, vagc->mainimg, 256, VI_CAP, 0, vt_id(tg->kerneltask)) != 0) {
    void *h = vt_current()->curreb;
    if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH)) {
      f(h, "ERROR: Unable to load ... ");
      f(h, "%.8s", qw(vagc->mainimg));
    }
    vaterm(VA_XNOIMAGE);
  }
  WTECB end = {}, start = {};
  vagc->ktendecb = &end;
  if (vagc->coremsg) vagc->coremsg->heap = vtheap(1);
  WTREB *kreb = tg->kernelreb;
  if (kreb) gcb_word(GCB_KPOOL) = qw(kreb->pool);
  WYR_COREMSG *msgblock = vagc->coremsg;
  if (wtmerge(vt_id(tg->kerneltask), use, qw(vt_current()), &start, &end, 1, qw(&msgblock), kreb) != 0)
    vaterm(VA_XMERGE);
  wtgpost(&start, 0);
  tg->fdextra = 0;  // the default flags of every descriptor wait, set at pre-initialisation
  WTECB *list[1] = {&end};
  int index = 0;
  wtgwait(&index, 1, 1, list);
  vagc->ktendecb = nullptr;
  // The kernel task's code 57 ends the process with 1 and without the
  // shut-down order; the log text still queued is written first, so that
  // what the run wrote is not lost.
  if (end.code == VA_XKTASK57) {
    vypsync();
    haexit(1);
  }
}
