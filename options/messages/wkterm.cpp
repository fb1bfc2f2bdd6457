// wkterm: shut-down of the message library: the kernel run environment's
// library is closed.
#include "vy.h"

extern "C" void wkterm(void) {
  WTTGCB *tg = v_global_gcb_anchor ? vt_tgcb() : nullptr;
  if (tg && tg->kernelreb) wkclang(tg->kernelreb);
}
