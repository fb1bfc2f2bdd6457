// vxterm: the end of external I/O: the host layer ends, GCB word 26 is
// cleared and the MAIN task's external-I/O task block is ended.
#include "vxint.h"

extern "C" void vxterm(void) {
  hxterm();
  gcb_word(GCB_VXGCB) = 0;
  WTTGCB *tg = vt_tgcb();
  vxtterm(tg && tg->maintask ? vt_id(tg->maintask) : 1);
}
