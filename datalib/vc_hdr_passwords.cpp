// vc_hdr_passwords: the read, write and alter passwords of the header,
// unscrambled into the request's entries: kind 2 when there is one, else 0.
#include "datalib.h"

extern "C" void vc_hdr_passwords(const WC_UHB *h, WC_PASSWORD *pw) {
  if (!h || !pw) return;
  const uint8_t *stored[3] = {h->pwread, h->pwwrite, h->pwalter};
  for (int i = 0; i < 3; i++) {
    vc_pw_scramble(pw[i].value, stored[i], h->pwkey);
    word v;
    memcpy(&v, pw[i].value, 4);
    pw[i].kind = v ? 2u : 0u;
  }
}
