// wzstcmn: compare two blank-padded strings ignoring case (through the
// session upper-case table); a multi-byte session hands the call to the
// string-services image (module 4 slot 65).
#include "vzstr.h"

extern "C" int32_t wzstcmn(const char *p1, int32_t l1, const char *p2, int32_t l2, word w5) {
  if (vzdbcs()) {
    vz_sx5_fn sx = (vz_sx5_fn)(uintptr_t)vz_sxslot(65);
    if (sx) return sx(qw(p1), (word)l1, qw(p2), (word)l2, w5);
  }
  return vz_padcomp((const uint8_t *)p1, l1, (const uint8_t *)p2, l2, ' ', vz_uptable());
}
