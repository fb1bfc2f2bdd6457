// vuterm: end of the display: the display image's termination entry, echo
// back on when a hidden reply was being read, and the block's GCB word
// cleared.
#include "vuint.h"

extern "C" void vuterm(void) {
  VUGCB *d = vu_gcb();
  if (!d) return;
  if (d->term) d->term();
  if (d->termmode == VU_HIDDEN) {
    SetTermEcho(1);
    d->termmode = 0;
  }
  v_global_gcb_anchor[GCB_DISPLAY] = 0;
}
