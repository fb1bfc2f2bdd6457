// Attention suppression off: every task is eligible again.
#include "vtlocal.h"

extern "C" int wtdsupr(void) {
  vt_tgcb()->mask = WT_MASK_NORMAL;
  return 0;
}
