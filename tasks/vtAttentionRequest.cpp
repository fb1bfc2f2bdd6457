// vtAttentionRequest: the kernel library's attention routine asked for
// attention (attention-notify bit 1): the session layer's attention ECB is
// posted with 0x3032 unless it is posted, and attention is suppressed.
#include "vtlocal.h"

extern "C" int vtAttentionRequest(void) {
  word *pv = yp_vector();
  WTECB *e = pv ? qp<WTECB>(pv[25]) : nullptr;
  if (!e) return 0;
  if (!e->posted) wtgpost(e, WTSEMRTY);
  wtesupr();
  return 0;
}
