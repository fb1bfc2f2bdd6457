// wzifmhc: hexadecimal text. Flag 1: the bytes in memory order into an
// output of size bytes, blank-filled. Flag 0: a number, read as a positive
// integer binary of the bytes into the double at output; with a width of
// 16 or more the first 16 digits are the raw pattern of a double, the last
// two byte 0. An odd digit count is padded with '0' (after the digits for
// flag 1, before them for flag 0) by position, without copying the text,
// so texts of any length need no work area.
#include "vzinfmt.h"

namespace {
inline int hexval(uint8_t c) {
  if (!(vz_classtable()[c] & VZC_XDIGIT)) return -1;
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}
}  // namespace

wrcode wzifmhc(const char *text, int32_t width, int32_t size, int32_t flag, void *output) {
  const uint8_t *t = (const uint8_t *)text;
  if (width < 0 || size < 0) return WZEWIDTH;
  if (flag == 0 && width >= 16) {
    uint8_t b[8];
    for (int i = 0; i < 16; i++) {
      int v = hexval(t[i]);
      if (v < 0) return WZEBDHEX;
      uint8_t &byte = b[7 - i / 2];
      byte = (uint8_t)(i % 2 ? (byte | v) : (v << 4));
    }
    memcpy(output, b, 8);
    return 0;
  }
  if (flag == 0) vz_store_missing((double *)output);
  int32_t i = 0;
  while (i < width && t[i] == ' ') i++;
  if (i == width) {
    if (flag) memset(output, ' ', (size_t)size);
    else memset(output, 0, 8);
    return 0;
  }
  int32_t start = i;
  while (i < width && t[i] != ' ') {
    if (hexval(t[i]) < 0) return WZEBDHEX;
    i++;
  }
  int32_t nd = i - start;
  for (; i < width; i++)
    if (t[i] != ' ') return WZEBDHEX;
  // Digit k of the padded text of nd + pad digits.
  int32_t pad = nd & 1;
  int32_t total = nd + pad;
  auto digit = [&](int32_t k) -> int {
    if (pad && flag == 0) return k == 0 ? 0 : hexval(t[start + k - 1]);
    if (pad && k == total - 1) return 0;
    return hexval(t[start + k]);
  };
  int32_t nbytes = total / 2;
  if (flag) {
    uint8_t *o = (uint8_t *)output;
    int32_t use = nbytes < size ? nbytes : size;
    for (int32_t k = 0; k < use; k++) o[k] = (uint8_t)(digit(2 * k) << 4 | digit(2 * k + 1));
    if (use < size) memset(o + use, ' ', (size_t)(size - use));
    return 0;
  }
  // Little-endian bytes of the number, read as PIBn.0.
  uint8_t le[8];
  if (nbytes > 8) return WZEWIDTH;
  for (int32_t k = 0; k < nbytes; k++)
    le[nbytes - 1 - k] = (uint8_t)(digit(2 * k) << 4 | digit(2 * k + 1));
  VZ_CONV c = {nbytes, 0, le, nbytes, output, 0, 0};
  return wzifmpb(&c);
}
