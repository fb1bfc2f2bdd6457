// The missing-value layout and the constants tables that go with it.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include "supervisor.h"
#include "util.h"

namespace {

// The floating-point traps of production (invalid, divide by zero,
// overflow) are on for every test: a routine that compares or converts a
// missing value, or lets an overflow reach a store, ends the test program.
const int traps_on = bkzfloat();

TEST(MissingLayout, CodesBytesAndCharacters) {
  struct Case { int code; uint64_t bits; char ch; };
  const Case cases[] = {
      {1, 0xFFFFFF0000000000ull, '_'},
      {2, 0xFFFFFE0000000000ull, '.'},
      {3, 0xFFFFFD0000000000ull, 'A'},
      {28, 0xFFFFE40000000000ull, 'Z'},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(vz_missbits(c.code), c.bits) << c.code;
    EXPECT_EQ(vz_misscodeb(c.bits), c.code) << c.code;
    EXPECT_EQ(mv_ieee[c.code], c.ch) << c.code;
    EXPECT_TRUE(std::isnan(vz_missing(c.code)));
    EXPECT_TRUE(std::signbit(vz_missing(c.code)));
  }
  EXPECT_EQ(strlen(mv_ieee), 29u);
  // A third byte of 0 is not missing, nor is any value without FF FF on top.
  EXPECT_EQ(vz_misscodeb(0xFFFF000000000000ull), 0);
  EXPECT_EQ(vz_misscodeb(0xFFFEFE0000000000ull), 0);
  EXPECT_EQ(vz_misscode(-1.0), 0);
  EXPECT_EQ(vz_misscode(0.0), 0);
}

TEST(MissingTables, Foo) {
  for (int c = 0; c < 128; c++) {
    int want = VZ_MISS_ORDINARY;
    if (c == '_' || c == '-') want = 1;
    if (isupper(c)) want = 3 + c - 'A';
    if (islower(c)) want = 3 + c - 'a';
    EXPECT_EQ(vz_bits(foo[c]), vz_missbits(want)) << c;
  }
  EXPECT_EQ(vz_bits(foo['.']), 0xFFFFFE0000000000ull);
  EXPECT_EQ(vz_bits(foo[' ']), 0xFFFFFE0000000000ull);
  EXPECT_EQ(vz_bits(foo['z']), 0xFFFFE40000000000ull);
}

TEST(MissingTables, PcmissingAndIbmMiss) {
  const uint8_t pc[29] = {0x00, 0xD2, 0xD1, 0xBE, 0xBD, 0xBC, 0xBB, 0xBA, 0xB9, 0xB8,
                          0xB7, 0xB6, 0xB5, 0xB4, 0xB3, 0xB2, 0xB1, 0xB0, 0xAF, 0xAE,
                          0xAD, 0xAC, 0xAB, 0xAA, 0xA9, 0xA8, 0xA7, 0xA6, 0xA5};
  EXPECT_EQ(memcmp(pcmissing, pc, 29), 0);
  const uint8_t ibm[29] = {0x00, 0x6D, 0x80, 0xC1, 0xC2, 0xC3, 0xC4, 0xC5, 0xC6, 0xC7,
                           0xC8, 0xC9, 0xD1, 0xD2, 0xD3, 0xD4, 0xD5, 0xD6, 0xD7, 0xD8,
                           0xD9, 0xE2, 0xE3, 0xE4, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9};
  EXPECT_EQ(memcmp(ibm_miss, ibm, 29), 0);
  // The complement of a pcmissing byte is a character whose foo entry is
  // the value of that code.
  for (int c = 1; c <= 28; c++)
    EXPECT_EQ(vz_bits(foo[(uint8_t)~pcmissing[c]]), vz_missbits(c)) << c;
}

// Both power tables hold what the correctly rounding C library readers give.
TEST(PowerTables, AgainstTheLibraryReaders) {
  char text[16];
  for (int i = 0; i <= 308; i++) {
    snprintf(text, sizeof text, "1e%d", i);
    double d = strtod(text, nullptr);
    long double ld = strtold(text, nullptr);
    EXPECT_EQ(memcmp(&vvzpow10[i], &d, 8), 0) << i;
    EXPECT_EQ(memcmp(&vvzldpow10[i], &ld, 10), 0) << i;
  }
  // Exact up to 10^27: 10^27 = 2^27 * 5^27, and 5^27 has 63 bits.
  long double p = 1;
  for (int i = 0; i <= 27; i++, p *= 10) EXPECT_EQ(vvzldpow10[i], p) << i;
  EXPECT_EQ(sizeof vvzldpow10, 309u * 12u);
}

TEST(Vvzscal, Rules) {
  struct Case { double x; int k; uint64_t bits; };
  const Case cases[] = {
      {2.5, 2, vz_bits(250.0)},
      {1, 308, vz_bits(1e308)},
      {1, 309, vz_missbits(2)},
      {1, 0x7fffffff, vz_missbits(2)},
      {3, -1, vz_bits(0.3)},        // divided: 3 / 10, not 3 * 0.1
      {1, -308, vz_bits(1e-308)},
      {1, -309, vz_missbits(2)},
      {1, (int)0x80000000, vz_missbits(2)},
      {vz_missing(5), 3, vz_missbits(5)},
      {vz_missing(1), -3, vz_missbits(1)},
  };
  for (const Case &c : cases) {
    volatile double r = vvzscal(c.x, c.k);
    EXPECT_EQ(vz_bits(r), c.bits) << c.x << " " << c.k;
  }
}

}  // namespace
