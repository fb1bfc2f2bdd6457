// wzfmhc: hexadecimal text of bytes, upper-case digits, two a byte. When the
// bytes fit the field they are all written: flag 1 (memory order) from the
// first byte, left-aligned and blank padded; flag 0 (a little-endian number)
// from the last byte, right-aligned and zero padded. Otherwise w / 2 bytes
// fill the field and an odd w adds the high nibble (flag 1) or, leftmost,
// the low nibble (flag 0) of the next byte. Any flag but 1 reads as 0.
#include "util.h"

namespace {
const char hex[] = "0123456789ABCDEF";
}

extern "C" wrcode wzfmhc(const void *src, int32_t count, int32_t w, int32_t flag, char *out) {
  const uint8_t *b = (const uint8_t *)src;
  if (w <= 0) return W_RCOK;
  if (count < 0) count = 0;
  bool fits = count <= w / 2;
  int32_t k = fits ? count : w / 2;
  bool extra = !fits && (w & 1);
  if (flag == 1) {
    int32_t p = 0;
    for (int32_t i = 0; i < k; ++i) {
      out[p++] = hex[b[i] >> 4];
      out[p++] = hex[b[i] & 15];
    }
    if (extra) out[p++] = hex[b[k] >> 4];
    while (p < w) out[p++] = ' ';
  } else {
    int32_t p = w;
    for (int32_t i = 0; i < k; ++i) {
      out[--p] = hex[b[i] & 15];
      out[--p] = hex[b[i] >> 4];
    }
    if (extra) out[--p] = hex[b[k] & 15];
    while (p > 0) out[--p] = '0';
  }
  return W_RCOK;
}
