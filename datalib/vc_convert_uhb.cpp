// vc_convert_uhb: converts every mapped field of a header in place from one
// data representation to another through module 2. Nothing to do when the
// two agree under the mask, or when the header names no representation
// (all zero or all blank). A conversion that cannot be opened or run:
// WCENOSDS.
#include "datalib.h"
#include "util.h"

static bool vc_rep_unset(const uint8_t *r) {
  bool zero = true, blank = true;
  for (int i = 0; i < 24; i++) {
    if (r[i]) zero = false;
    if (r[i] != ' ') blank = false;
  }
  return zero || blank;
}

extern "C" int vc_convert_uhb(WC_UHB *header, const uint8_t *from, const uint8_t *to) {
  if (!header || !from || !to) return WCEBDPTR;
  if (wzxrdif(from, to, WC_UHB_mask) == 0) return 0;
  if (vc_rep_unset(header->rep)) return 0;
  alignas(8) uint8_t out[VC_UHB_LEN];
  word req[52] = {};
  req[0] = qw(WC_UHB_map);
  req[1] = qw(from);
  req[2] = qw(to);
  req[9] = 3;
  req[10] = qw(header);
  req[11] = VC_UHB_LEN;
  req[12] = qw(out);
  req[13] = VC_UHB_LEN;
  if ((wzxopen(req) & W_RCMASK) != 0) return WCENOSDS;
  int rc = wzxexec(req);
  if (rc == 0) memcpy(header, out, VC_UHB_LEN);
  wzxclos(req);
  return rc == 0 ? 0 : (int)WCENOSDS;
}
