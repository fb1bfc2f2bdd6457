// Foreign number forms: the edge cases byte for byte, hand-computed IBM
// and VAX vectors, IEEE against the struct module of Python, round trips of
// every form at widths 1 to 8, and the order of sort keys.
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>
#include "supervisor.h"
#include "util.h"

namespace {

// The floating-point traps of production (invalid, divide by zero,
// overflow) are on for every test: a routine that compares or converts a
// missing value, or lets an overflow reach a store, ends the test program.
const int traps_on = bkzfloat();

// Two upper-case digits for each byte in memory order, so expected strings must be upper case too;
// b holds two digits and the terminator.
std::string hex(const void *p, int n) {
  std::string s;
  char b[3];
  for (int i = 0; i < n; i++) {
    snprintf(b, sizeof b, "%02X", ((const uint8_t *)p)[i]);
    s += b;
  }
  return s;
}

// The inverse of hex. The loop stops when fewer than two digits are left, so an odd last digit is
// dropped and an empty string gives no bytes. The read tests take the field width from the size of
// the result.
std::vector<uint8_t> unhex(const std::string &s) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i + 1 < s.size(); i += 2) v.push_back((uint8_t)std::stoul(s.substr(i, 2), nullptr, 16));
  return v;
}

using Writer = wrcode (*)(double, void *, int32_t);
using Reader = double (*)(const void *, int32_t);

// w is the width passed to the writer, and bytes must hold exactly 2 * w digits because only the
// first w bytes are compared. rc is unsigned so that statuses with the top bit set compare without
// a sign mismatch.
struct WriteCase { const char *what; Writer f; double v; int w; const char *bytes; uint32_t rc; };

TEST(Forms, WriteEdgeCases) {
  // Code 2 is the ordinary missing value. In these tables code 1 is ._ and codes 3 to 28 are .A to
  // .Z.
  const double ord = vz_missing(2);
  // IBM 100.0 is 42 64: exponent 0x42 - 0x40 = 2, so 16^2 * 0x64/256 = 100. The smallest
  // normalised value is 16^-64 / 16 = 2^-260, and everything representable is below 16^63 = 2^252,
  // which is why the rows on either side of these bounds differ in status. VAX bytes are swapped
  // within 16-bit words: 1.0 is stored as 80 40 and means the word 0x4080.
  const WriteCase cases[] = {
      {"IBM 1.0", wzcidbl, 1.0, 8, "4110000000000000", 0},
      {"IBM 100.0", wzcidbl, 100.0, 8, "4264000000000000", 0},
      {"IBM 0.1", wzcidbl, 0.1, 8, "401999999999999A", 0},
      {"IBM -1.0", wzcidbl, -1.0, 8, "C110000000000000", 0},
      {"IBM -2.5", wzcidbl, -2.5, 8, "C128000000000000", 0},
      {"IBM 1e300", wzcidbl, 1e300, 8, "7FFFFFFFFFFFFFFF", 0x2001},
      {"IBM -1e300", wzcidbl, -1e300, 8, "FFFFFFFFFFFFFFFF", 0x2001},
      {"IBM 1e-300", wzcidbl, 1e-300, 8, "0010000000000000", 0x2001},
      {"IBM -1e-300", wzcidbl, -1e-300, 8, "8010000000000000", 0x2001},
      {"IBM 2^251 fits", wzcidbl, ldexp(1, 251), 8, "7F80000000000000", 0},
      {"IBM 2^252 clamps", wzcidbl, ldexp(1, 252), 8, "7FFFFFFFFFFFFFFF", 0x2001},
      {"IBM 2^-260 fits", wzcidbl, ldexp(1, -260), 8, "0010000000000000", 0},
      {"IBM 2^-261 clamps", wzcidbl, ldexp(1, -261), 8, "0010000000000000", 0x2001},
      {"IBM 2^-3, negative e", wzcidbl, 0.125, 8, "4020000000000000", 0},
      {"IBM infinity", wzcidbl, INFINITY, 8, "7FFFFFFFFFFFFFFF", 0x2001},
      {"IBM -infinity", wzcidbl, -INFINITY, 4, "FFFFFFFF", 0x2001},
      {"IBM -0.0", wzcidbl, -0.0, 8, "0000000000000000", 0},
      {"IBM 0.1 width 4 truncates", wzcidbl, 0.1, 4, "40199999", 0},
      {"IBM missing", wzcidbl, ord, 8, "8000000000000000", 0},
      {"IBM .Z", wzcidbl, vz_missing(28), 3, "E90000", 0},
      {"IBM ._", wzcidbl, vz_missing(1), 2, "6D00", 0},
      {"transport missing", wzctdbl, ord, 8, "2E00000000000000", 0},
      {"transport .A", wzctdbl, vz_missing(3), 8, "4100000000000000", 0},
      {"transport ._", wzctdbl, vz_missing(1), 1, "5F", 0},
      {"transport 1.0", wzctdbl, 1.0, 8, "4110000000000000", 0},
      {"VAX 1.0", wzcvdbl, 1.0, 8, "8040000000000000", 0},
      {"VAX 100.0", wzcvdbl, 100.0, 8, "C843000000000000", 0},
      {"VAX 0.1", wzcvdbl, 0.1, 8, "CC3ECCCCCCCCD0CC", 0},
      {"VAX -1.0", wzcvdbl, -1.0, 8, "80C0000000000000", 0},
      {"VAX -2.5", wzcvdbl, -2.5, 8, "20C1000000000000", 0},
      {"VAX 1e300", wzcvdbl, 1e300, 8, "FF7FFFFFFFFFE3FF", 0x2001},
      {"VAX -1e300", wzcvdbl, -1e300, 8, "FFFFFFFFFFFFE3FF", 0x2001},
      {"VAX 1e-300", wzcvdbl, 1e-300, 8, "8000000000000000", 0x2001},
      {"VAX -1e-300", wzcvdbl, -1e-300, 8, "8080000000000000", 0x2001},
      {"VAX -0.0", wzcvdbl, -0.0, 8, "0000000000000000", 0},
      {"VAX 0.1 width 3: bytes 0, 1, 3", wzcvdbl, 0.1, 3, "CC3ECC", 0},
      {"VAX -2.5 width 1: the high byte", wzcvdbl, -2.5, 1, "C1", 0},
      {"VAX missing w8", wzcvdbl, ord, 8, "FFFFFFFFFFFFFEFF", 0},
      {"VAX .Z w8", wzcvdbl, vz_missing(28), 8, "FFFFFFFFFFFFE4FF", 0},
      {"VAX missing w4", wzcvdbl, ord, 4, "7E800000", 0},
      {"VAX ._ w7", wzcvdbl, vz_missing(1), 7, "7F800000000000", 0},
      {"VAX .Z w3", wzcvdbl, vz_missing(28), 3, "648000", 0},
      {"VAX missing w1", wzcvdbl, vz_missing(5), 1, "80", 0},
      {"truncated 1.0", wzcftrc, 1.0, 2, "F03F", 0},
      {"truncated 0.1", wzcftrc, 0.1, 8, "9A9999999999B93F", 0},
  };
  for (const WriteCase &c : cases) {
    uint8_t out[9];
    // The buffer is one byte longer than the widest form, so out[c.w] is a guard byte even at
    // width 8. The fill also exposes a byte inside the field that the writer left unset.
    memset(out, 0xAA, sizeof out);
    uint32_t rc = (uint32_t)c.f(c.v, out, c.w);
    EXPECT_EQ(hex(out, c.w), c.bytes) << c.what;
    EXPECT_EQ(out[c.w], 0xAA) << c.what << ": wrote beyond the width";
    EXPECT_EQ(rc, c.rc) << c.what;
  }
}

// Results are compared as bit patterns, since a missing value is a NaN and never equals itself,
// and since 0.0 == -0.0 would hide a wrong sign.
struct ReadCase { const char *what; Reader f; const char *bytes; uint64_t bits; };

TEST(Forms, ReadEdgeCases) {
  // IBM letters lie in three runs of codes, C1-C9, D1-D9 and E2-E9, so .R (D9) and .S (E2) check
  // the step over a gap, and CA falls into one. 41 followed by seven FF bytes has 56 significant
  // bits while a double keeps 53: the reader cuts the rest off, giving 16 - 2^-49, where rounding
  // would give 16.
  const ReadCase cases[] = {
      {"IBM 1.0", wzridbl, "4110000000000000", vz_bits(1.0)},
      {"IBM 0.1", wzridbl, "401999999999999A", vz_bits(0.1)},
      {"IBM -2.5", wzridbl, "C128", vz_bits(-2.5)},
      {"IBM zero", wzridbl, "0000", 0},
      {"IBM missing", wzridbl, "8000000000000000", vz_missbits(2)},
      {"IBM ._", wzridbl, "6D", vz_missbits(1)},
      {"IBM .R", wzridbl, "D9000000", vz_missbits(3 + 17)},
      {"IBM .S", wzridbl, "E2000000", vz_missbits(3 + 18)},
      {"IBM 0xCA is no letter: a zero fraction", wzridbl, "CA00000000000000", vz_bits(0.0)},
      {"IBM shifts out low bits", wzridbl, "41FFFFFFFFFFFFFF", vz_bits(16.0 - ldexp(1, -49))},
      {"IBM unnormalised 00 01: 2^-264", wzridbl, "0001", vz_bits(ldexp(1, -264))},
      {"transport 40 00: smallest normal plus one", wzrtdbl, "4000000000000000", 0x0010000000000001ull},
      {"transport C0 00: negative", wzrtdbl, "C000000000000000", 0x8010000000000001ull},
      {"transport 41 00: .A", wzrtdbl, "4100000000000000", vz_missbits(3)},
      {"transport '.'", wzrtdbl, "2E", vz_missbits(2)},
      {"transport '_'", wzrtdbl, "5F0000", vz_missbits(1)},
      {"transport 80 00: zero", wzrtdbl, "8000000000000000", vz_bits(0.0)},
      {"transport 1.0", wzrtdbl, "4110000000000000", vz_bits(1.0)},
      {"transport unnormalised 41 01", wzrtdbl, "4101", vz_bits(1.0 / 16)},
      {"VAX 1.0", wzrvdbl, "8040000000000000", vz_bits(1.0)},
      {"VAX 0.1", wzrvdbl, "CC3ECCCCCCCCD0CC", vz_bits(0.1)},
      {"VAX -2.5", wzrvdbl, "20C1", vz_bits(-2.5)},
      {"VAX missing w8", wzrvdbl, "FFFFFFFFFFFFFEFF", vz_missbits(2)},
      {"VAX .Z w8", wzrvdbl, "FFFFFFFFFFFFE4FF", vz_missbits(28)},
      {"VAX E3: the clamp form is a number", wzrvdbl, "FF7FFFFFFFFFE3FF", 0x47DFFFFFFFFFFFFCull},
      {"VAX reserved operand w4 .A", wzrvdbl, "7D800000", vz_missbits(3)},
      {"VAX reserved operand, index above 27", wzrvdbl, "00800000", vz_missbits(2)},
      {"VAX zero exponent w8 is zero", wzrvdbl, "7E80000000000000", vz_bits(0.0)},
      {"VAX zero exponent without sign", wzrvdbl, "7E00", vz_bits(0.0)},
      {"VAX w1 missing reads ordinary", wzrvdbl, "80", vz_missbits(2)},
  };
  for (const ReadCase &c : cases) {
    std::vector<uint8_t> in = unhex(c.bytes);
    // The width is the length of the byte string, so a short row such as C128 also checks that the
    // absent low-order bytes count as zero.
    volatile double r = c.f(in.data(), (int)in.size());
    EXPECT_EQ(vz_bits(r), c.bits) << c.what;
  }
}

TEST(Forms, IeeeEdgeCases) {
  // In flags, 2 reverses the byte order and 1 chooses how the missing code is stored. Without 1
  // the code byte is 256 - code, so code 2 gives FE and code 28 gives E4; with 1 it is the
  // complement of a character, so '.' (2E) gives D1.
  struct Case { double v; int w; int flags; const char *bytes; uint32_t rc; };
  const Case cases[] = {
      {vz_missing(2), 4, 0, "FFFFFE00", 0},
      {vz_missing(2), 4, 1, "FFFFD100", 0},
      {vz_missing(2), 4, 2, "00FEFFFF", 0},
      {vz_missing(2), 3, 3, "D1FFFF", 0},
      {vz_missing(1), 8, 1, "FFFFD20000000000", 0},
      {vz_missing(28), 8, 0, "FFFFE40000000000", 0},
      {1.0, 3, 0, "3FF000", 0},
      {1.0, 3, 2, "00F03F", 0},
      {-2.5, 8, 1, "C004000000000000", 0},
      // Below width 3 a missing value has no room for its code: nothing is
      // written and the width is refused.
      {vz_missing(2), 2, 0, "AAAA", 0x80002022},
      {vz_missing(2), 1, 2, "AA", 0x80002022},
  };
  for (const Case &c : cases) {
    uint8_t out[9];
    memset(out, 0xAA, sizeof out);
    uint32_t rc = (uint32_t)wzcedbl(c.v, out, c.w, c.flags);
    EXPECT_EQ(hex(out, c.w), c.bytes) << c.v << " w" << c.w << " f" << c.flags;
    EXPECT_EQ(out[c.w], 0xAA);
    EXPECT_EQ(rc, c.rc);
  }
  // The reader accepts more code bytes than the writer makes, so this table is not the write table
  // turned round. FFFF in the two high-order bytes marks a missing value and the third byte holds
  // its code; FFFE does not match the mark and is left as an ordinary NaN.
  struct RCase { const char *bytes; int flags; uint64_t bits; };
  const RCase rcases[] = {
      {"FFFFFE00", 0, vz_missbits(2)},
      {"FFFFD100", 1, vz_missbits(2)},
      {"FFFFBE", 1, vz_missbits(3)},
      {"FFFF9E", 1, vz_missbits(3)},        // ~'a': the lower-case letter
      {"FFFFD2", 1, vz_missbits(1)},        // ~'-'
      {"FFFFA0", 1, vz_missbits(1)},        // ~'_'
      {"FFFF00", 0, vz_missbits(2)},        // code byte 0: the ordinary value
      {"FFFF80", 0, vz_missbits(2)},        // no code: the ordinary value
      {"FFFF00", 1, vz_missbits(2)},        // ~0 is beyond foo: the ordinary value
      {"FFFF", 0, vz_missbits(2)},          // no code byte in the field
      {"00FEFFFF", 2, vz_missbits(2)},
      {"E4FFFF", 2, vz_missbits(28)},
      {"3FF0", 0, vz_bits(1.0)},
      {"F03F", 2, vz_bits(1.0)},
      {"FFFE", 0, 0xFFFE000000000000ull},   // a NaN that is not missing stays as it is
      {"7FF0000000000001", 0, 0x7FF8000000000001ull},  // a signalling NaN comes back quiet
  };
  for (const RCase &c : rcases) {
    std::vector<uint8_t> in = unhex(c.bytes);
    volatile double r = wzredbl(in.data(), (int)in.size(), c.flags);
    EXPECT_EQ(vz_bits(r), c.bits) << c.bytes << " f" << c.flags;
  }
}

TEST(Forms, BadWidths) {
  uint8_t out[16];
  memset(out, 0xAA, sizeof out);
  // The width has to be refused before the buffer is touched: at 1000 an accepted width would run
  // far past the 16 bytes of out.
  for (int w : {0, -1, 9, 1000}) {
    EXPECT_EQ((uint32_t)wzcedbl(1.0, out, w, 0), 0x80002022u) << w;
    EXPECT_EQ((uint32_t)wzcftrc(1.0, out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzcidbl(1.0, out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzctdbl(1.0, out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzcvdbl(1.0, out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzcsdbl(out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzrsdbl(out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzctint(1, out, w), 0x80002022u);
    EXPECT_EQ((uint32_t)wzctinu(1, out, w), 0x80002022u);
    for (int i = 0; i < 16; i++) ASSERT_EQ(out[i], 0xAA) << "written at width " << w;
    // These readers return the value itself and have no status to give, so a bad width shows as
    // the ordinary missing value.
    EXPECT_EQ(vz_misscode(wzredbl(out, w, 0)), 2);
    EXPECT_EQ(vz_misscode(wzridbl(out, w)), 2);
    EXPECT_EQ(vz_misscode(wzrtdbl(out, w)), 2);
    EXPECT_EQ(vz_misscode(wzrvdbl(out, w)), 2);
    // Starts as a valid number to prove that wzrftrc stores a missing value besides returning the
    // error status.
    double d = 1.0;
    EXPECT_EQ((uint32_t)wzrftrc(out, w, &d), 0x80002022u);
    EXPECT_EQ(vz_misscode(d), 2);
    // An integer has no missing value, so a bad width reads as 0 and the caller cannot tell it
    // from a real zero.
    EXPECT_EQ(wzrtint(out, w), 0);
    EXPECT_EQ(wzrtinu(out, w), 0u);
  }
}

TEST(Forms, TransportIntegers) {
  // v is 64 bits wide so that one column holds both signed and unsigned 32-bit values; it is
  // narrowed to the right type at the call.
  struct Case { bool sign; int64_t v; int w; const char *bytes; uint32_t rc; };
  // Only width 2 clamps and reports it: 40000 is above 32767, so it becomes 7FFF with 0x2001,
  // while at width 4 it fits as 9C40. Width 1 drops the high bytes with status 0.
  const Case cases[] = {
      {true, 40000, 2, "7FFF", 0x2001},
      {true, 40000, 4, "00009C40", 0},
      {true, -40000, 2, "8000", 0x2001},
      {true, -32768, 2, "8000", 0},
      {true, 32767, 2, "7FFF", 0},
      {true, 300, 1, "2C", 0},            // width 1 keeps the low byte
      {true, -1, 3, "FFFFFF", 0},
      {true, 0x123456, 3, "123456", 0},
      {true, -2, 6, "FFFFFFFFFFFE", 0},   // wider: sign extended, the value last
      {true, 0x12345678, 8, "0000000012345678", 0},
      {false, 70000, 2, "FFFF", 0x2001},
      {false, 65535, 2, "FFFF", 0},
      {false, 0x80000000, 6, "000080000000", 0},
      {false, 0xFFFFFFFF, 4, "FFFFFFFF", 0},
      {false, 0x1FF, 1, "FF", 0},
  };
  for (const Case &c : cases) {
    uint8_t out[9];
    memset(out, 0xAA, sizeof out);
    uint32_t rc = c.sign ? (uint32_t)wzctint((int32_t)c.v, out, c.w)
                         : (uint32_t)wzctinu((uint32_t)c.v, out, c.w);
    EXPECT_EQ(hex(out, c.w), c.bytes) << c.v << " w" << c.w;
    EXPECT_EQ(out[c.w], 0xAA);
    EXPECT_EQ(rc, c.rc) << c.v << " w" << c.w;
  }
  // The same bytes go through both readers: s is the sign-extended result and u the zero-extended
  // one. 800000 has its top bit set, so it is -0x800000 signed and 0x800000 unsigned. In fields
  // wider than four bytes the last four carry the value.
  struct RCase { const char *bytes; int32_t s; uint32_t u; };
  const RCase rcases[] = {
      {"FFFF", -1, 0xFFFF}, {"80", -128, 0x80}, {"7F", 127, 0x7F},
      {"00009C40", 40000, 40000}, {"FFFFFFFFFFFE", -2, 0xFFFFFFFE},
      {"000080000000", (int32_t)0x80000000, 0x80000000}, {"800000", -0x800000, 0x800000},
  };
  for (const RCase &c : rcases) {
    std::vector<uint8_t> in = unhex(c.bytes);
    EXPECT_EQ(wzrtint(in.data(), (int)in.size()), c.s) << c.bytes;
    EXPECT_EQ(wzrtinu(in.data(), (int)in.size()), c.u) << c.bytes;
  }
}

// Transport integers at every width: widths 4 to 8 give the value back,
// narrower ones its low bytes (sign-extended by wzrtint); width 2 clamps.
TEST(RoundTrip, TransportIntegers) {
  // A fixed seed, so a failure comes back with the same values on the next run.
  std::mt19937 rng(15);
  for (int w = 1; w <= 8; w++) {
    for (int i = 0; i < 2000; i++) {
      // The random shift gives values of every bit length; unshifted numbers would nearly all be
      // too large for the narrow widths.
      uint32_t u = rng() >> (rng() % 32);
      // Odd rounds take the complement, which turns small values into small negative ones: 5
      // becomes -6.
      int32_t v = (int32_t)(i & 1 ? ~u : u);
      uint8_t f[8];
      wrcode rc = wzctint(v, f, w);
      int32_t want = v;
      // Width 2 clamps. Widths 1 and 3 keep the low bytes and extend their sign by shifting up and
      // back: at width 1, 300 (0x12C) becomes 0x2C000000 and then 44. The shift up is done
      // unsigned, because shifting a negative int left is not portable.
      if (w == 2) want = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
      else if (w < 4) want = (int32_t)((uint32_t)v << (32 - 8 * w)) >> (32 - 8 * w);
      ASSERT_EQ(wzrtint(f, w), want) << v << " w" << w;
      // Loss at widths 1 and 3 is not reported; only a clamp at width 2 gives 0x2001.
      ASSERT_EQ(rc, w == 2 && want != v ? 0x2001 : 0);
      rc = wzctinu(u, f, w);
      // The unsigned counterpart masks instead of extending a sign: at width 3 the mask is (1 <<
      // 24) - 1 = 0xFFFFFF.
      uint32_t wantu = w == 2 ? (u > 65535 ? 65535 : u) : w < 4 ? u & ((1u << (8 * w)) - 1) : u;
      ASSERT_EQ(wzrtinu(f, w), wantu) << u << " w" << w;
      ASSERT_EQ(rc, w == 2 && wantu != u ? 0x2001 : 0);
    }
  }
}

// The high-order w bytes of a pattern, the rest zero.
uint64_t trunc_bits(uint64_t b, int w) { return w == 8 ? b : b & ~(~0ull >> (8 * w)); }

// Random signs and fractions with the biased exponent drawn evenly from lo_exp to hi_exp, both
// included, so magnitudes cover the whole range. hi_exp must not be below lo_exp, and must stay at
// or below 2046 or infinities and NaNs appear. The seed is fixed, so equal arguments give the same
// list.
std::vector<double> random_doubles(int n, int lo_exp, int hi_exp) {
  std::mt19937_64 rng(15);
  std::vector<double> v;
  for (int i = 0; i < n; i++) {
    uint64_t b = rng();
    uint64_t e = (uint64_t)(lo_exp + (int)(rng() % (uint64_t)(hi_exp - lo_exp + 1)));
    v.push_back(vz_double((b & 0x800FFFFFFFFFFFFFull) | (e << 52)));
  }
  // Zero and plus and minus one are added whatever the range asked for, so a form under test must
  // hold them too.
  v.push_back(0.0);
  v.push_back(1.0);
  v.push_back(-1.0);
  return v;
}

TEST(RoundTrip, IeeeAndTruncated) {
  for (int w = 1; w <= 8; w++) {
    for (double x : random_doubles(500, 1, 2046)) {
      uint8_t f[8];
      // All four flag combinations are tried on numbers as well: the missing-code flag must not
      // change them, and the byte order must cancel out between writer and reader.
      for (int flags = 0; flags < 4; flags++) {
        ASSERT_EQ(wzcedbl(x, f, w, flags), 0);
        volatile double r = wzredbl(f, w, flags);
        ASSERT_EQ(vz_bits(r), trunc_bits(vz_bits(x), w)) << w << " " << flags;
      }
      double r;
      wzcftrc(x, f, w);
      wzrftrc(f, w, &r);
      ASSERT_EQ(vz_bits(r), trunc_bits(vz_bits(x), w)) << w;
    }
    for (int code = 1; code <= 28; code++) {
      uint8_t f[8];
      // A missing value needs three bytes, two for the mark and one for the code, so narrower
      // fields are left out here.
      for (int flags = 0; flags < 4 && w >= 3; flags++) {
        wzcedbl(vz_missing(code), f, w, flags);
        volatile double r = wzredbl(f, w, flags);
        ASSERT_EQ(vz_bits(r), vz_missbits(code)) << w << " " << flags;
      }
      double r;
      // The truncated form treats a missing value like any other bit pattern. It is accepted at
      // every width, but below width 3 the code byte is cut off, so the expected pattern is
      // truncated as well.
      wzcftrc(vz_missing(code), f, w);
      wzrftrc(f, w, &r);
      ASSERT_EQ(vz_bits(r), trunc_bits(vz_missbits(code), w));
    }
  }
}

// IBM, transport and VAX: exact at width 8 within their ranges; at any
// width, writing what was read back gives the same bytes; missing values
// keep their code (VAX width 1 has no room for it: the ordinary value).
TEST(RoundTrip, IbmTransportVax) {
  // lo and hi are biased double exponents, inclusive, that keep the random values inside the range
  // of the form.
  struct Form { const char *name; Writer wr; Reader rd; int lo, hi; };
  // For IBM and transport these run from 2^-260 to just below 2^252, the bounds where clamping
  // starts. For VAX, 895 and 1149 mean 2^-128 to just below 2^127. A wider range would make the
  // status check on the first write fail.
  const Form forms[] = {
      {"IBM", wzcidbl, wzridbl, 1023 - 260, 1023 + 251},
      {"transport", wzctdbl, wzrtdbl, 1023 - 260, 1023 + 251},
      {"VAX", wzcvdbl, wzrvdbl, 895, 1149},
  };
  for (const Form &fm : forms) {
    for (int w = 1; w <= 8; w++) {
      for (double x : random_doubles(500, fm.lo, fm.hi)) {
        uint8_t f[8], g[8];
        ASSERT_EQ(fm.wr(x, f, w), 0) << fm.name;
        volatile double r = fm.rd(f, w);
        // Exactness is possible because an IBM fraction has 56 bits, of which at most three are
        // leading zeros, leaving the 53 of a double; the VAX fraction has room for them too.
        if (w == 8) {
          ASSERT_EQ(vz_bits(r), vz_bits(x)) << fm.name << " " << x;
        }
        // One IBM byte holds no fraction digit: it reads as zero.
        if (w == 1 && fm.wr != wzcvdbl) continue;
        // r already holds only what fits in w bytes, so a second write has nothing left to lose
        // and must give the same bytes.
        ASSERT_EQ(fm.wr(r, g, w), 0);
        ASSERT_EQ(hex(g, w), hex(f, w)) << fm.name << " w" << w;
      }
      for (int code = 1; code <= 28; code++) {
        uint8_t f[8];
        ASSERT_EQ(fm.wr(vz_missing(code), f, w), 0);
        volatile double r = fm.rd(f, w);
        int want = (fm.wr == wzcvdbl && w == 1) ? 2 : code;
        ASSERT_EQ(vz_bits(r), vz_missbits(want)) << fm.name << " w" << w << " code " << code;
      }
    }
  }
}

// A key is big-endian with the sign bit flipped for positive numbers and every bit inverted for
// negative ones: 3FF0... becomes BFF0..., and BFF0... becomes 400F.... Missing values are negative
// NaN patterns, so inversion puts them below all numbers. Negative zero gets the key of zero;
// inverted, it would sort just below it.
TEST(SortKeys, EdgeCases) {
  struct Case { double v; const char *key; };
  const Case cases[] = {
      {1.0, "BFF0000000000000"},
      {-1.0, "400FFFFFFFFFFFFF"},
      {vz_missing(2), "000001FFFFFFFFFF"},
      {vz_missing(1), "000000FFFFFFFFFF"},
      {0.0, "8000000000000000"},
      {-0.0, "8000000000000000"},
  };
  for (const Case &c : cases) {
    uint8_t f[8];
    // wzcsdbl converts in place and expects the little-endian truncated form, so the value goes
    // through wzcftrc first.
    wzcftrc(c.v, f, 8);
    EXPECT_EQ(wzcsdbl(f, 8), 0);
    EXPECT_EQ(hex(f, 8), c.key) << c.v;
  }
}

// Keys in memcmp order are the values in their order: missing values first
// in code order, then the numbers; the way back gives the field again.
TEST(SortKeys, OrderAndWayBack) {
  // Exponent 0 is included here, which brings in subnormal values of both signs.
  std::vector<double> vals = random_doubles(400, 0, 2046);
  vals.push_back(-0.0);
  vals.push_back(INFINITY);
  vals.push_back(-INFINITY);
  // Added from high code to low, against the expected order, so the sort has to move them.
  for (int code = 28; code >= 1; code--) vals.push_back(vz_missing(code));
  // The expected order, by value with missing values first by code.
  auto rank_less = [](double a, double b) {
    int ca = vz_misscode(a), cb = vz_misscode(b);
    // Any pair with a missing value is settled by code, with a missing value before a number. Only
    // two numbers reach a < b: comparing a NaN there would raise the invalid trap and would give
    // the sort no consistent order.
    if (ca || cb) return ca && cb ? ca < cb : ca != 0;
    return a < b;
  };
  std::vector<double> sorted = vals;
  std::stable_sort(sorted.begin(), sorted.end(), rank_less);
  for (int w = 1; w <= 8; w++) {
    std::vector<std::vector<uint8_t>> keys;
    for (double x : sorted) {
      std::vector<uint8_t> f(w);
      wzcftrc(x, f.data(), w);
      std::vector<uint8_t> orig = f;
      wzcsdbl(f.data(), w);
      // The way back runs on a copy because f must stay a key for the order check below.
      std::vector<uint8_t> back = f;
      wzrsdbl(back.data(), w);
      // The field is little-endian, so the sign is in its last byte. Besides -0.0 itself, a tiny
      // negative value can be cut to this pattern at a narrow width. Its key is that of zero, so
      // the sign cannot come back and is cleared from the expected bytes. At width 1 the range
      // before the last byte is empty and counts as all zero.
      bool negzero = orig[w - 1] == 0x80 && std::all_of(orig.begin(), orig.end() - 1, [](uint8_t b) { return b == 0; });
      if (negzero) orig[w - 1] = 0;
      ASSERT_EQ(back, orig) << "w" << w;
      keys.push_back(f);
    }
    // The truncated values keep their order, so the keys never go down; at
    // width 8 every distinct value has a larger key than the one before.
    for (size_t i = 1; i < keys.size(); i++) {
      int c = memcmp(keys[i - 1].data(), keys[i].data(), (size_t)w);
      ASSERT_LE(c, 0) << "w" << w << " at " << i;
      // Equal neighbours, such as 0.0 and -0.0, share a key, so a strict rise is asked for only
      // where the ranks differ.
      if (w == 8 && rank_less(sorted[i - 1], sorted[i])) {
        ASSERT_LT(c, 0) << i;
      }
    }
  }
}

// Python's struct module writes the IEEE forms: big-endian the first w
// bytes of pack('>d'), little-endian the last w bytes of pack('<d').
TEST(Ieee, AgainstPythonStruct) {
  std::string cmd = std::string("python3 ") + NUMBERS_SRC_DIR "/ieee_vectors.py";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) GTEST_SKIP() << "python3 cannot be run";
  char line[128];
  int n = 0;
  while (fgets(line, sizeof line, p)) {
    // Each holds the 16 digits of an eight-byte value and the terminator, which the %16s limits
    // respect.
    char bits[17], be[17], le[17];
    ASSERT_EQ(sscanf(line, "%16s %16s %16s", bits, be, le), 3);
    double x = vz_double(std::stoull(bits, nullptr, 16));
    for (int w = 1; w <= 8; w++) {
      uint8_t f[8];
      wzcedbl(x, f, w, 0);
      EXPECT_EQ(hex(f, w), std::string(be, 2 * w)) << bits << " w" << w;
      wzcedbl(x, f, w, 2);
      // The w high-order bytes come last in little-endian order: at width 3 the text starts at le
      // + 10 and has six digits.
      EXPECT_EQ(hex(f, w), std::string(le + 16 - 2 * w)) << bits << " w" << w;
    }
    n++;
  }
  int st = pclose(p);
  // popen succeeds once a shell starts, so a missing python3 shows only here, as no lines and a
  // failing exit status. No lines with a status of 0 goes on to fail the count below.
  if (n == 0 && st != 0) GTEST_SKIP() << "python3 is not available";
  EXPECT_GT(n, 400);
}

}  // namespace
