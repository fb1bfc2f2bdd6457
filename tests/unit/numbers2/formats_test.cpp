// Formats byte for byte, under the floating-point traps of production: the
// floating-point signal goes to the system's handler, so that an overflow of
// the scaling reaches the guard of GCB word 16 for real.
#include <gtest/gtest.h>
#include <fenv.h>
#include <math.h>
#include <signal.h>
#include <string>
#include <vector>
#include "util.h"
#include "supervisor.h"
#include "tasks.h"

namespace {

std::string hexof(const uint8_t *p, int n) {
  static const char h[] = "0123456789ABCDEF";
  std::string s;
  for (int i = 0; i < n; ++i) s += h[p[i] >> 4], s += h[p[i] & 15];
  return s;
}

// The code goes in two's complement into bits 40 to 47, below sixteen one bits: missing(2) gives
// 0xFFFFFE0000000000 and missing(28) gives 0xFFFFE40000000000. The exponent is all ones and the
// fraction is not zero, so the value is a NaN and equals nothing, itself included; tests must
// compare its bytes.
double missing(int code) {
  uint64_t b = 0xFFFF000000000000ull | (uint64_t)((256 - code) & 0xFF) << 40;
  double x;
  memcpy(&x, &b, 8);
  return x;
}
// Copies the pattern with memcpy, so that infinities and NaNs which have no plain literal arrive
// bit for bit, without a conversion or a read through a pointer of another type.
double bits(uint64_t b) {
  double x;
  memcpy(&x, &b, 8);
  return x;
}

// At namespace scope because the handler is a lambda without captures: it has to convert to a
// plain function pointer and so cannot reach a fixture member.
int fpe_count = 0;

// Points the global anchor at a zeroed control block, puts a counting handler in front of htctmth
// and turns the traps on. gtest builds a new fixture for each test, so the guard word starts at
// zero each time.
class Traps : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  word *saved = nullptr;
  struct sigaction old {};
  void SetUp() override {
    // The anchor is swapped before a trap can come, since the guard that the handler sets is read
    // back from this test's own block.
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    struct sigaction act {};
    act.sa_sigaction = [](int s, siginfo_t *i, void *c) {
      ++fpe_count;
      htctmth(s, i, c);
    };
    // SA_SIGINFO makes the system call the three-argument form. The context in the third argument
    // is what lets htctmth change where and how the interrupted code resumes.
    act.sa_flags = SA_SIGINFO;
    sigaction(SIGFPE, &act, &old);
    fpe_count = 0;
    // Called last, when the counting handler is already in place. The counter is cleared just
    // before, so it covers only what happens from here on.
    bkzfloat();
  }
  void TearDown() override {
    // The reverse of SetUp: traps off first, then the sticky flags cleared, and only then the old
    // handler put back, so that a late exception cannot reach it.
    fedisableexcept(FE_ALL_EXCEPT);
    feclearexcept(FE_ALL_EXCEPT);
    sigaction(SIGFPE, &old, nullptr);
    v_global_gcb_anchor = saved;
  }
};

typedef wrcode (*fmt_fn)(VZ_CONV *);
// One row of the table. The hex text also fixes the expected count of bytes, because run() renders
// only as many bytes as the converter reports written.
struct FmtCase {
  const char *name;
  fmt_fn fn;
  int32_t w, d;
  double x;
  int32_t room;  // -1: the width
  const char *hex;
  uint32_t rc;
};

// Calls one converter on a buffer filled with 0xEE. The written count starts at -1, and a count of
// zero or less gives an empty string, as the rows with a refused width expect.
std::string run(const FmtCase &c, uint32_t *rc, int32_t *written) {
  uint8_t out[40];
  memset(out, 0xEE, sizeof out);
  double x = c.x;
  int32_t room = c.room < 0 ? c.w : c.room;
  VZ_CONV cb{c.w, c.d, &x, 0, out, room, -1};
  *rc = (uint32_t)c.fn(&cb);
  *written = cb.written;
  // From the reported count to the end of the buffer the filler must survive. This catches both a
  // write beyond the room and a count that is too small.
  for (int i = cb.written > 0 ? cb.written : 0; i < 40; ++i)
    EXPECT_EQ(0xEE, out[i]) << c.name << ": written past the field";
  return hexof(out, cb.written > 0 ? cb.written : 0);
}

// Halves round away from zero: -45.5 packs as 46 with the sign byte 80, and IB -2.5 gives -3,
// FDFF. A value too large for the width yields the largest one of its sign with 0x80002023: 12345
// in PD3.0 has four digits of space and becomes 9999. If the scaling itself overflows, the code is
// 0x2001 instead. Binary results are low byte first, and RB of width n keeps the high n bytes of
// the double.
TEST_F(Traps, TableOfCases) {
  const double big = 1e300;
  // 0.49999999999999994 and 2^52+1 are here because adding 0.5 to them is not exact: the sums
  // round to 1 and to 2^52+2, so a plain "add a half and cut" would be off by one. 2^64-2048 is
  // the largest double below 2^64. The last ZD character holds digit and sign together: 123 ends
  // in C, -120 in a closing brace.
  const FmtCase cases[] = {
      {"PD3.0 123", wzfmpd, 3, 0, 123, -1, "000123", 0},
      {"PD3.0 -45.5", wzfmpd, 3, 0, -45.5, -1, "800046", 0},
      {"PD3.0 12345", wzfmpd, 3, 0, 12345, -1, "009999", 0x80002023},
      {"PD3.0 -12345", wzfmpd, 3, 0, -12345, -1, "809999", 0x80002023},
      {"PD3.0 missing", wzfmpd, 3, 0, missing(2), -1, "800000", 0},
      {"PD3.0 .Z", wzfmpd, 3, 0, missing(28), -1, "800000", 0},
      {"PD3.0 -0", wzfmpd, 3, 0, -0.0, -1, "000000", 0},
      {"PD4.2 12.345", wzfmpd, 4, 2, 12.345, -1, "00001235", 0},  // the product 1234.4999.. is stored as 1234.5
      {"PD3.0 d=400", wzfmpd, 3, 400, 1.0, -1, "009999", 0x2001},
      {"PD3.5 overflow", wzfmpd, 3, 300, -big, -1, "809999", 0x2001},
      {"PD5.0 w>room", wzfmpd, 5, 0, 123, 3, "000123", 0},
      {"PD5.0 w>room too big", wzfmpd, 5, 0, 12345, 3, "009999", 0x8000200D},
      {"PD16.0 2^90", wzfmpd, 16, 0, ldexp(1, 90), -1, "00001237940039285380274899124224", 0},
      {"PD0", wzfmpd, 0, 0, 1, -1, "", 0x80002022},
      {"PD3.0 +inf", wzfmpd, 3, 0, bits(0x7FF0000000000000ull), -1, "009999", 0x80002023},
      {"ZD2.0 -inf", wzfmzd, 2, 0, bits(0xFFF0000000000000ull), -1, "3952", 0x80002023},
      {"IB2.0 -inf", wzfmib, 2, 0, bits(0xFFF0000000000000ull), -1, "0080", 0x80002023},
      {"PIB2.0 +inf", wzfmpib, 2, 0, bits(0x7FF0000000000000ull), -1, "FFFF", 0x80002023},
      {"PD3.0 other NaN", wzfmpd, 3, 2, bits(0x7FF8000000000000ull), -1, "800000", 0},
      {"RB8.0 +inf d=2", wzfmrb, 8, 2, bits(0x7FF0000000000000ull), -1, "000000000000F07F", 0},
      {"ZD4.1 12.34", wzfmzd, 4, 1, 12.34, -1, "30313243", 0},            // 012C
      {"ZD3.0 -120", wzfmzd, 3, 0, -120, -1, "31327D", 0},                // 12}
      {"ZD3.0 5000", wzfmzd, 3, 0, 5000, -1, "393949", 0x80002023},       // 99I
      {"ZD3.0 -5000", wzfmzd, 3, 0, -5000, -1, "393952", 0x80002023},     // 99R
      {"ZD3.0 missing", wzfmzd, 3, 0, missing(2), -1, "30307D", 0},       // 00}
      {"ZD2.0 d=400", wzfmzd, 2, 400, -1.0, -1, "3952", 0x2001},          // 9R
      {"ZD1.0 0.49999999999999994", wzfmzd, 1, 0, 0.49999999999999994, -1, "7B", 0},  // {
      {"IB2.0 -1", wzfmib, 2, 0, -1, -1, "FFFF", 0},
      {"IB2.0 -0.4", wzfmib, 2, 0, -0.4, -1, "0000", 0},
      {"IB2.0 -0.5", wzfmib, 2, 0, -0.5, -1, "FFFF", 0},
      {"IB2.0 -2.5", wzfmib, 2, 0, -2.5, -1, "FDFF", 0},
      {"IB2.0 40000", wzfmib, 2, 0, 40000, -1, "FF7F", 0x80002023},
      {"IB2.0 -40000", wzfmib, 2, 0, -40000, -1, "0080", 0x80002023},
      {"IB2.0 -32768", wzfmib, 2, 0, -32768, -1, "0080", 0},
      {"IB2.0 32767.4", wzfmib, 2, 0, 32767.4, -1, "FF7F", 0},
      {"IB2.0 missing", wzfmib, 2, 0, missing(1), -1, "0000", 0},
      {"IB4.2 d=400", wzfmib, 4, 400, -3.0, -1, "00000080", 0x2001},
      {"IB4.2 w>room", wzfmib, 4, 0, 258, 2, "0201", 0x8000200D},
      {"IB8.0 -(2^53+2)", wzfmib, 8, 0, -9007199254740994.0, -1, "FEFFFFFFFFFFDFFF", 0},
      {"PIB1.0 255.4", wzfmpib, 1, 0, 255.4, -1, "FF", 0},
      {"PIB1.0 255.6", wzfmpib, 1, 0, 255.6, -1, "FF", 0x80002023},
      {"PIB1.0 -3", wzfmpib, 1, 0, -3, -1, "FF", 0},
      {"PIB2.0 -3 w>room", wzfmpib, 2, 0, -3, 1, "FF", 0x8000200D},
      {"PIB1.0 0.49999999999999994", wzfmpib, 1, 0, 0.49999999999999994, -1, "00", 0},
      {"PIB8.0 2^52+1", wzfmpib, 8, 0, 4503599627370497.0, -1, "0100000000001000", 0},
      {"PIB8.0 2^64", wzfmpib, 8, 0, ldexp(1, 64), -1, "FFFFFFFFFFFFFFFF", 0x80002023},
      {"PIB8.0 2^64-2048", wzfmpib, 8, 0, ldexp(1, 64) - 2048, -1, "00F8FFFFFFFFFFFF", 0},
      {"PIB2.0 missing", wzfmpib, 2, 0, missing(5), -1, "0000", 0},
      {"PIB2.1 d=400", wzfmpib, 2, 400, 1.0, -1, "FFFF", 0x2001},
      {"RB8.0 1", wzfmrb, 8, 0, 1.0, -1, "000000000000F03F", 0},
      {"RB4.0 1", wzfmrb, 4, 0, 1.0, -1, "0000F03F", 0},
      {"RB4.2 2.5", wzfmrb, 4, 2, 2.5, -1, "00406F40", 0},   // 250
      {"RB8.0 .A unscaled", wzfmrb, 8, 3, missing(3), -1, "0000000000FDFFFF", 0},
      {"RB8.0 d=400", wzfmrb, 8, 400, 1.0, -1, "0000000000FEFFFF", 0x2001},
      {"RB3.0 w>room", wzfmrb, 3, 0, 1.0, 2, "F03F", 0x8000200D},
      {"RB9", wzfmrb, 9, 0, 1.0, -1, "", 0x80002022},
  };
  // The rows share one fixture, so a trap left over from one row would disturb those after it.
  for (const FmtCase &c : cases) {
    uint32_t rc = 0;
    int32_t written = 0;
    EXPECT_EQ(c.hex, run(c, &rc, &written)) << c.name;
    EXPECT_EQ(c.rc, rc) << c.name;
  }
  // Several rows overflow on purpose, yet the guard has to read zero at the end: a set guard must
  // not outlive the conversion that caused it.
  EXPECT_EQ(0u, gcb[GCB_FPGUARD]);
}

// A scaling that overflows raises the trap for real: the handler sets the
// guard and resumes; nothing is left pending.
TEST_F(Traps, OverflowReachesTheGuardAndNothingFiresLater) {
  double x = 1e300;
  uint8_t out[8];
  // 1e300 times 10^100 would be 1e400, above the largest double of about 1.8e308, so the scaling
  // must trap.
  VZ_CONV cb{3, 100, &x, 0, out, 3, 0};
  int before = fpe_count;
  EXPECT_EQ(0x2001u, (uint32_t)wzfmpd(&cb));
  EXPECT_EQ(before + 1, fpe_count);
  EXPECT_EQ(0u, gcb[GCB_FPGUARD]);
  // The x87 register stack is balanced again: eight loads fill it, one more
  // would be a stack fault (a trap of its own under these masks).
  volatile double sum = 0;
  // The sum is 1.5 x 4950 = 7425. Each partial sum is a multiple of one half and so exact, which
  // makes the comparison for equality valid; volatile keeps the additions from being folded away.
  for (int i = 0; i < 100; ++i) sum = sum + (double)i * 1.5;
  EXPECT_EQ(7425.0, sum);
  // A sticky flag left set could raise its trap at a later, unrelated floating-point instruction,
  // far from its cause.
  EXPECT_EQ(0, fetestexcept(FE_OVERFLOW | FE_INVALID));
  EXPECT_EQ(before + 1, fpe_count);
  // Many rounds in a row.
  for (int i = 0; i < 50; ++i) {
    EXPECT_EQ(0x2001u, (uint32_t)wzfmib(&cb));
    EXPECT_EQ(0x2001u, (uint32_t)wzfmzd(&cb));
  }
  // One trap from the first call and two in each of 50 rounds: 1 + 100 = 101. A scaling that
  // trapped twice, or once without reaching the handler, would show here.
  EXPECT_EQ(before + 101, fpe_count);
  // Below the limit nothing is raised.
  x = 1.5;
  // The block holds the address of x, so assigning x is enough to change the input. With two
  // decimals 1.5 becomes 150, packed as 00 01 50.
  cb.d = 2;
  EXPECT_EQ(0u, (uint32_t)wzfmpd(&cb));
  EXPECT_EQ("000150", hexof(out, 3));
  EXPECT_EQ(before + 101, fpe_count);
}

TEST(Hex, Cases) {
  // Flag 1 writes the bytes in order, pads with blanks on the right and cuts on the right. Other
  // flags write from the last byte to the first, pad with zeros on the left and cut on the left:
  // 12 AB in width 3 is "12A" against "B12".
  struct Case { std::vector<uint8_t> b; int32_t w, flag; const char *text; } cases[] = {
      {{0x12, 0xAB}, 6, 1, "12AB  "},
      {{0x12, 0xAB}, 6, 0, "00AB12"},
      {{0x12, 0xAB}, 3, 1, "12A"},
      {{0x12, 0xAB}, 3, 0, "B12"},
      {{0x12, 0xAB}, 4, 0, "AB12"},
      {{0x12, 0xAB}, 2, 1, "12"},
      {{0x12, 0xAB}, 2, 0, "12"},
      {{0x12, 0xAB}, 1, 1, "1"},
      {{0x12, 0xAB}, 1, 0, "2"},
      {{0x12, 0xAB}, 5, 7, "0AB12"},   // other flags as 0
      {{}, 3, 1, "   "},
      {{}, 3, 0, "000"},
  };
  for (auto &c : cases) {
    char out[16];
    memset(out, '#', sizeof out);
    EXPECT_EQ(0, wzfmhc(c.b.data(), (int32_t)c.b.size(), c.w, c.flag, out));
    // Compares one character more than the width: the filler directly after the field must still
    // be there.
    EXPECT_EQ(std::string(c.text) + "#", std::string(out, (size_t)c.w + 1)) << c.w << " " << c.flag;
  }
}

// The digit helpers against the exact expansion that printf gives.
std::string exact_integer(double x) {
  char buf[1200];
  // The value is truncated first, so "%.0f" has nothing to round and prints the digits exactly;
  // the largest double needs 309 of them.
  snprintf(buf, sizeof buf, "%.0f", trunc(fabs(x)));
  // A zero integer part is expected as no digits at all, not as "0".
  return strcmp(buf, "0") == 0 ? "" : buf;
}
std::string exact_fraction(double x, int w) {
  static char buf[2400];
  double a = fabs(x);
  // The smallest double is 2^-1074, whose expansion ends at place 1074. With 1100 places nothing
  // is rounded, so taking the first w characters truncates the exact value.
  snprintf(buf, sizeof buf, "%.1100f", a - trunc(a));
  return std::string(strchr(buf, '.') + 1, (size_t)w);
}

// Hand-picked edges (around 2^32, 2^52, 2^64 and 2^-128, the smallest and the largest double),
// then 3000 generated patterns that are the same in each run.
std::vector<double> sample_doubles() {
  std::vector<double> v = {1e20, 0.99, 0.0, -7.9, 4294967295.0, 4294967296.0, ldexp(1, 64),
                           9007199254740993.0, 1e23, ldexp(1, 100) + ldexp(1, 48), 1.7976931348623157e308,
                           0.125, 2.0, 0.1, 1.0 / 3, 123.456, ldexp(1, -20), ldexp(1, -127), ldexp(1, -129),
                           4503599627370495.5, 5e-324, 2.2250738585072014e-308, -0.0};
  uint64_t s = 88172645463325252ull;
  for (int i = 0; i < 3000; ++i) {
    s ^= s << 13, s ^= s >> 7, s ^= s << 17;
    // The mask clears the sign and the lowest exponent bit. The exponent can then not be all ones,
    // so neither an infinity nor a NaN comes out.
    uint64_t b = s & 0x7FEFFFFFFFFFFFFFull;  // finite
    // Every third value gets a biased exponent from 963 to 1082, that is 2^-60 to 2^59. Most
    // random exponents give numbers with only an integer part or only a tiny fraction; these have
    // a better chance of both.
    if (i % 3 == 0) b = (b & 0x800FFFFFFFFFFFFFull) | (uint64_t)(1023 - 60 + (s >> 20) % 120) << 52;
    v.push_back(bits(b));
  }
  return v;
}

TEST(Digits, IntegerPartIsExact) {
  for (double x : sample_doubles()) {
    char out[320];
    int32_t n = wzfmif(x, out);
    ASSERT_EQ(exact_integer(x), std::string(out, (size_t)n)) << x;
  }
  char out[320];
  EXPECT_EQ(21, wzfmif(1e20, out));
  EXPECT_EQ(0, wzfmif(missing(2), out));
  EXPECT_EQ(0, wzfmif(bits(0x7FF0000000000000ull), out));
}

TEST(Digits, FractionIsExactAndTruncated) {
  for (double x : sample_doubles()) {
    for (int w : {1, 5, 17, 40, 200}) {
      char out[256];
      int32_t sig = -1;
      ASSERT_EQ(0, wzfmff(x, w, &sig, out));
      std::string got(out, (size_t)w);
      double a = fabs(x);
      // Three cases must give only zeros: from 2^52 on a double has no fraction, below 2^-128 it
      // is taken as zero, and so it is below 16^-w, which is under 10^-w and cannot reach w
      // places. The second rule matters for long widths: 2^-129 has a non-zero digit at place 39,
      // yet 60 zeros are expected.
      bool zero = a >= 4503599627370496.0 || a < ldexp(1, -128) || a < ldexp(1, -4 * w);
      std::string want = zero ? std::string((size_t)w, '0') : exact_fraction(x, w);
      ASSERT_EQ(want, got) << x << " w=" << w;
      size_t last = want.find_last_not_of('0');
      // The count is the place of the last non-zero digit, and 0 if there is none: "12500" gives
      // 3.
      ASSERT_EQ(last == std::string::npos ? 0 : (int32_t)last + 1, sig) << x << " w=" << w;
    }
  }
  struct Case { double x; int w; const char *digits; int32_t sig; } cases[] = {
      {0.125, 5, "12500", 3}, {2.0, 5, "00000", 0}, {-2.75, 3, "750", 2},
      {0.07, 1, "0", 0},             // 2^-4 = 0.0625: above it, and the digit is 0
      {0.05, 1, "0", 0},             // below 2^-4
      {ldexp(1, -129), 60, "000000000000000000000000000000000000000000000000000000000000", 0},
      {missing(2), 3, "000", 0},
  };
  for (auto &c : cases) {
    char out[80];
    int32_t sig = -1;
    wzfmff(c.x, c.w, &sig, out);
    EXPECT_EQ(c.digits, std::string(out, (size_t)c.w)) << c.x;
    EXPECT_EQ(c.sig, sig) << c.x;
  }
}

}  // namespace
