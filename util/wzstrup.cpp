// wzstrup: upper-case a string in place through the session table. In a
// multi-byte session the ASCII prefix is done here through uptab and the
// rest, from the first byte that is not ASCII, goes to the string-services
// image (module 4 slot 62).
#include "vzstr.h"

typedef void (*vz_sx2_fn)(word, word);

extern "C" void wzstrup(char *p, int32_t len) {
  uint8_t *s = (uint8_t *)p;
  if (!s || len <= 0) return;
  if (vzdbcs()) {
    int32_t i = 0;
    while (i < len && uptab[s[i]]) {
      s[i] = uptab[s[i]];
      i++;
    }
    if (i < len) {
      vz_sx2_fn sx = (vz_sx2_fn)(uintptr_t)vz_sxslot(62);
      if (sx) sx(qw(s + i), (word)(len - i));
    }
    return;
  }
  const uint8_t *up = vz_uptable();
  for (int32_t i = 0; i < len; i++) s[i] = up[s[i]];
}
