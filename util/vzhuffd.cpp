// vzhuffd: expands a text of the fixed Huffman code of message texts into an
// output of the given room. A 7-bit window of the coming bits picks a short
// code from the window table; a window beginning with 000 and two more bits
// make a 9-bit code whose low 6 bits index the long characters; the run
// escape takes an 8-bit count and writes the next character count + 1 times.
// Expansion ends when only zero bits remain. A code that runs past the end of
// the input, an unused 9-bit code, an escape that is not followed by a
// character and output beyond the room are invalid data (0x80002006); the
// count stored is what was written up to then.
#include "vzhuff.h"

namespace {
struct bitreader {
  const uint8_t *p;
  int64_t nbits, pos;
  // The next n bits (n at most 9), zero beyond the end of the input.
  uint32_t peek(int n) const {
    uint32_t v = 0;
    for (int k = 0; k < n; ++k) {
      int64_t b = pos + k;
      uint32_t bit = b < nbits ? (p[b >> 3] >> (7 - (b & 7))) & 1u : 0u;
      v = v << 1 | bit;
    }
    return v;
  }
  // True when every bit from the current position on is zero.
  bool rest_zero() const {
    int64_t b = pos;
    while (b < nbits && (b & 7)) {
      if ((p[b >> 3] >> (7 - (b & 7))) & 1u) return false;
      ++b;
    }
    for (int64_t k = b >> 3; k < (nbits >> 3); ++k)
      if (p[k]) return false;
    return true;
  }
};

// Decodes one code at the reader's position: a character (0 to 127), or
// -1 for the escape, -2 for invalid data.
int next_code(bitreader &r) {
  uint32_t w = r.peek(7);
  int len = vzhuff::table.win_len[w];
  int ch;
  if (len) {
    ch = vzhuff::table.win_ch[w];
  } else {
    len = 9;
    uint32_t idx = r.peek(9) & 0x3F;
    if (idx == 0 || idx == 63) return -2;
    ch = idx == (uint32_t)vzhuff::escape_index ? -1 : (uint8_t)vzhuff::long_chars[idx];
  }
  if (r.pos + len > r.nbits) return -2;
  r.pos += len;
  return ch;
}
}  // namespace

extern "C" wrcode vzhuffd(const void *input, int32_t length, void *output, int32_t room,
                          int32_t *outlen) {
  uint8_t *out = (uint8_t *)output;
  int32_t n = 0;
  wrcode rc = W_RCOK;
  if (length < 0 || room < 0) {
    rc = WZEBDSTR;
  } else {
    bitreader r{(const uint8_t *)input, (int64_t)length * 8, 0};
    while (!r.rest_zero()) {
      int ch = next_code(r);
      int32_t times = 1;
      if (ch == -1) {
        if (r.pos + 8 > r.nbits) { rc = WZEBDSTR; break; }
        times = (int32_t)r.peek(8) + 1;
        r.pos += 8;
        ch = r.rest_zero() ? -2 : next_code(r);
        if (ch == -1) ch = -2;
      }
      if (ch < 0) { rc = WZEBDSTR; break; }
      if (times > room - n) {
        rc = WZEBDSTR;
        break;
      }
      memset(out + n, ch, (size_t)times);
      n += times;
    }
  }
  if (outlen) *outlen = n;
  return rc;
}
