// wzsteqn: 1 when two strings have the same length and equal bytes after
// upper-case folding, else 0; a multi-byte session asks module 4 slot 66.
#include "vzstr.h"

typedef int32_t (*vz_sx4_fn)(word, word, word, word);

extern "C" int32_t wzsteqn(const char *p1, int32_t l1, const char *p2, int32_t l2) {
  if (l1 != l2) return 0;
  if (l1 <= 0) return 1;
  if (vzdbcs()) {
    vz_sx4_fn sx = (vz_sx4_fn)(uintptr_t)vz_sxslot(66);
    if (sx) return sx(qw(p1), (word)l1, qw(p2), (word)l2);
  }
  const uint8_t *up = vz_uptable();
  const uint8_t *a = (const uint8_t *)p1, *b = (const uint8_t *)p2;
  for (int32_t i = 0; i < l1; i++)
    if (up[a[i]] != up[b[i]]) return 0;
  return 1;
}
