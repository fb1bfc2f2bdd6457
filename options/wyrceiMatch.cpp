// wyrceiMatch: 1 when two encodings are equal or of the same language or
// script group.
#include "wyrnls.h"

extern "C" int32_t wyrceiMatch(int32_t a, int32_t b) {
  if (a == b) return 1;
  const WZTX_EINFO *rows = vztx_einfo();
  const WZTX_EINFO *ra = vztxerow(rows, a), *rb = vztxerow(rows, b);
  return ra && rb && ra->group == rb->group ? 1 : 0;
}
