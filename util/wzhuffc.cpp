// wzhuffc: compresses printable text with the fixed Huffman code of message
// texts. A character followed by c identical ones (at most 255) whose code
// costs more than 17 bits over those repeats is written as the run escape,
// the 8-bit count c and the character's code; bits are packed most
// significant first and the last byte is filled with zero bits.
#include "vzhuff.h"

extern "C" wrcode wzhuffc(const void *input, int32_t length, void *output, int32_t *outlen) {
  const uint8_t *in = (const uint8_t *)input;
  uint8_t *out = (uint8_t *)output;
  if (outlen) *outlen = 0;
  if (length < 0) return WZEBDSTR;
  for (int32_t i = 0; i < length; ++i)
    if (in[i] >= 128 || vzhuff::table.enc[in[i]].len == 0) return WZEBDSTR;
  uint32_t acc = 0;  // pending bits, right-aligned
  int nacc = 0;
  int32_t n = 0;
  auto put = [&](uint32_t bits, int len) {
    acc = acc << len | bits;
    nacc += len;
    while (nacc >= 8) {
      nacc -= 8;
      out[n++] = (uint8_t)(acc >> nacc);
    }
    acc &= (1u << nacc) - 1;
  };
  for (int32_t i = 0; i < length; ++i) {
    uint8_t ch = in[i];
    vzhuff::code c = vzhuff::table.enc[ch];
    int32_t reps = 0;
    while (reps < 255 && i + 1 + reps < length && in[i + 1 + reps] == ch) ++reps;
    if (c.len * reps > 17) {
      put(vzhuff::escape.bits, vzhuff::escape.len);
      put((uint32_t)reps, 8);
      i += reps;
    }
    put(c.bits, c.len);
  }
  if (nacc) out[n++] = (uint8_t)(acc << (8 - nacc));
  if (outlen) *outlen = n;
  return W_RCOK;
}
