// wzstrlo: lower-case a string in place through the session table; a
// multi-byte session hands the whole string to module 4 slot 25.
#include "vzstr.h"

typedef void (*vz_sx2_fn)(word, word);

extern "C" void wzstrlo(char *p, int32_t len) {
  uint8_t *s = (uint8_t *)p;
  if (!s || len <= 0) return;
  if (vzdbcs()) {
    vz_sx2_fn sx = (vz_sx2_fn)(uintptr_t)vz_sxslot(25);
    if (sx) sx(qw(s), (word)len);
    return;
  }
  const uint8_t *lo = vz_lowtable();
  for (int32_t i = 0; i < len; i++) s[i] = lo[s[i]];
}
