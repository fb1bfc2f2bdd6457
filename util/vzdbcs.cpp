// Whether the session is multi-byte: the string-services block (extension
// anchor 3 of GCB word 13) exists and its DBCS type byte is non-zero.
#include "util.h"

enum : int { VZ_ANCHOR_STRSVC = 3 };

extern "C" int32_t vzdbcs(void) {
  if (!v_global_gcb_anchor) return 0;
  word *anchors = gcb_ptr<word>(GCB_EXTANCH);
  if (!anchors) return 0;
  const uint8_t *blk = qp<const uint8_t>(anchors[VZ_ANCHOR_STRSVC]);
  return blk && blk[0] != 0 ? 1 : 0;
}
