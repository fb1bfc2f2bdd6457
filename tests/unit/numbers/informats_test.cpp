// Informats: tables of fields byte for byte, the numeric informat against
// a rational model of its algorithm, missing-value text and the list.
#include <gtest/gtest.h>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>
#include "supervisor.h"
#include "util.h"

namespace {

// The floating-point traps of production (invalid, divide by zero,
// overflow) are on for every test: a routine that compares or converts a
// missing value, or lets an overflow reach a store, ends the test program.
const int traps_on = bkzfloat();

// The same bits as vz_missbits(2), the ordinary missing value. The third byte is 256 minus the
// code: FE for 2, FD for 3 (.A), E4 for 28 (.Z).
const uint64_t MISS = 0xFFFFFE0000000000ull;

// Takes the digits in pairs, in memory order: "FEFF" gives the bytes FE, FF. An unpaired last
// digit is dropped, "" gives an empty vector, and a pair that does not start with a hex digit
// makes stoul throw.
std::vector<uint8_t> unhex(const std::string &s) {
  std::vector<uint8_t> v;
  for (size_t i = 0; i + 1 < s.size(); i += 2) v.push_back((uint8_t)std::stoul(s.substr(i, 2), nullptr, 16));
  return v;
}

// The result is kept as bits, not as a double: a missing value is a NaN, which equals nothing, and
// bits also tell -0 from 0 and one missing code from another.
struct Result { uint32_t rc; uint64_t bits; int32_t written; };

// The result starts at 12345.0 and the written count at -1, so a routine that stores nothing shows
// up as a wrong value. The return code is made unsigned to compare with constants such as
// 0x80002006.
Result run(wrcode (*f)(VZ_CONV *), const void *field, int32_t len, int32_t w, int32_t d) {
  double r = 12345.0;
  VZ_CONV cb = {w, d, field, len, &r, 0, -1};
  uint32_t rc = (uint32_t)f(&cb);
  return {rc, vz_bits(r), cb.written};
}

// The length passed is that of the text, while w is set apart from it, so a row can have a width
// above or below the data.
struct TextCase { const char *text; int w; int d; uint32_t rc; uint64_t bits; };

// Without a point in the text, d moves the decimal point: "12345" with d 2 is 123.45, and with d
// -2 it is 1234500. Text that is no number gives 0x80002006, a value out of range 0x2001, and both
// leave the ordinary missing value in the result.
TEST(Wzifmn, Table) {
  const TextCase cases[] = {
      {"12345", 8, 2, 0, vz_bits(123.45)},
      {"123.4", 8, 2, 0, vz_bits(123.4)},
      {"-1.5E2", 8, 2, 0, vz_bits(-150.0)},
      {"  .a  ", 8, 2, 0, vz_missbits(3)},
      {"1.2.3", 8, 2, 0x80002006, MISS},
      {"1E30801", 8, 2, 0x2001, MISS},
      {"1E30800", 8, 0, 0x2001, MISS},            // through the 80-bit road: too large
      {"1E999999999999", 20, 0, 0x2001, MISS},     // the exponent does not wrap
      {"1E-999999999999", 20, 0, 0x2001, MISS},    // non-zero that became 0
      {"0E999999999999", 20, 0, 0x2001, MISS},
      {"0E-999999", 20, 0, 0, 0},
      {"", 8, 0, 0, MISS},
      {"   \t ", 8, 0, 0, MISS},
      {".", 8, 0, 0, MISS},
      {". ", 8, 0, 0, MISS},
      {"._", 8, 0, 0, vz_missbits(1)},
      {" .Z\t", 8, 0, 0, vz_missbits(28)},
      {".AB", 8, 0, 0x80002006, MISS},
      {"A", 8, 0, 0x80002006, MISS},               // not in the default list
      {"+", 8, 0, 0x80002006, MISS},
      {"-.", 8, 0, 0x80002006, MISS},
      {"1E", 8, 0, 0x80002006, MISS},
      {"1E+", 8, 0, 0x80002006, MISS},
      {"1 2", 8, 0, 0x80002006, MISS},
      {"12x", 8, 0, 0x80002006, MISS},
      {"-.5", 8, 0, 0, vz_bits(-0.5)},
      {"+7d1", 8, 0, 0, vz_bits(70.0)},
      {"7e-1", 8, 0, 0, vz_bits(0.7)},
      {"-0", 8, 0, 0, 0x8000000000000000ull},
      {"12345", 3, 0, 0, vz_bits(123.0)},          // only w bytes are read
      {"12345", 8, -2, 0, vz_bits(1234500.0)},
      {"1.5", 8, 2, 0, vz_bits(1.5)},              // a point: d is ignored
      {"0.000000000000000000000001", 30, 0, 0, vz_bits(1e-24)},
      {"1.7976931348623158e308", 30, 0, 0, 0x7FEFFFFFFFFFFFFFull},  // rounds to the largest double
      {"1.797693134862316e308", 30, 0, 0x2001, MISS},              // rounds beyond it: no trap
      {"-1.797693134862316e308", 30, 0, 0x2001, MISS},
      {"4.9e-324", 30, 0, 0, 1},                                   // the smallest subnormal
      {"2e-324", 30, 0, 0x2001, MISS},                             // non-zero that became 0
  };
  for (const TextCase &c : cases) {
    Result r = run(wzifmn, c.text, (int32_t)strlen(c.text), c.w, c.d);
    EXPECT_EQ(r.rc, c.rc) << '"' << c.text << '"';
    EXPECT_EQ(r.bits, c.bits) << '"' << c.text << '"';
    // Holds for the failing rows too: they store a missing value, which is also 8 bytes.
    EXPECT_EQ(r.written, 8);
  }
  // A negative length is refused by its own code, but the result is still set to missing.
  Result r = run(wzifmn, "1", -1, 8, 0);
  EXPECT_EQ(r.rc, 0x80002022u);
  EXPECT_EQ(r.bits, MISS);
}

// The 80-bit road of a 0, a point, 22 zeros and a 1 (scale -23).
TEST(Wzifmn, TenToMinus23) {
  std::string t = "0." + std::string(22, '0') + "1";
  Result r = run(wzifmn, t.data(), (int32_t)t.size(), (int32_t)t.size(), 0);
  EXPECT_EQ(r.rc, 0u);
  EXPECT_EQ(r.bits, vz_bits(1e-23));
}

// The informat against the model of its algorithm in exact arithmetic
// (not against strtod: the 80-bit road differs from correct rounding).
TEST(Wzifmn, AgainstTheModel) {
  // NUMBERS_SRC_DIR must be a string literal, since it is joined to the next literal at compile
  // time.
  std::string cmd = std::string("python3 ") + NUMBERS_SRC_DIR "/wzifmn_model.py";
  FILE *p = popen(cmd.c_str(), "r");
  // popen starts a shell, so it can succeed where python3 does not exist. That case shows up
  // later, as no lines and a non-zero exit status.
  if (!p) GTEST_SKIP() << "python3 cannot be run";
  char line[256];
  int n = 0, differ_strtod = 0;
  // One case a line, as d|text|bits|rc, the last two in hex. The text may hold blanks but no bar,
  // and only the newline is stripped, so trailing blanks stay part of the field.
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    s.erase(s.find_last_not_of("\n") + 1);
    size_t a = s.find('|'), b = s.find('|', a + 1), c = s.find('|', b + 1);
    int d = std::stoi(s.substr(0, a));
    std::string text = s.substr(a + 1, b - a - 1);
    uint64_t bits = std::stoull(s.substr(b + 1, c - b - 1), nullptr, 16);
    uint32_t rc = (uint32_t)std::stoul(s.substr(c + 1), nullptr, 16);
    Result r = run(wzifmn, text.data(), (int32_t)text.size(), (int32_t)text.size(), d);
    EXPECT_EQ(r.bits, bits) << d << " " << text;
    EXPECT_EQ(r.rc, rc) << d << " " << text;
    // strtod knows neither implied decimals nor a D exponent, so only fields free of both are
    // compared with it. The count is printed and never checked.
    if (d == 0 && rc == 0 && text.find_first_of("Dd") == std::string::npos) {
      // volatile forces a store to 64 bits, so no extra x87 precision is left when the bits are
      // taken.
      volatile double sd = strtod(text.c_str(), nullptr);
      if (vz_bits(sd) != bits) differ_strtod++;
    }
    n++;
  }
  int st = pclose(p);
  // Skips only if nothing at all was read. A script that stops part way is left to the count check
  // below.
  if (n == 0 && st != 0) GTEST_SKIP() << "python3 is not available";
  EXPECT_GT(n, 2500);
  printf("corpus %d fields, %d differ from strtod\n", n, differ_strtod);
}

// The informats must not depend on the precision the x87 unit is left at
// by its caller, and must give its control word back as they found it: the
// model corpus and packed decimal fields read at 24, 53 and 64 bits give
// the same bits as at the default. Packed fields of at most 14 digits with
// at most 22 decimals are correctly rounded (one double operation), so
// strtod of the same digits is their oracle.
uint16_t x87_cw() {
  uint16_t cw;
  // The form without a wait: it stores the control word without first raising a pending
  // floating-point exception.
  __asm__ __volatile__("fnstcw %0" : "=m"(cw) : : "memory");
  return cw;
}
// Loads the whole word, trap masks and rounding mode as well as precision, so callers must start
// from a word that was read and change only the bits they mean to.
void x87_setcw(uint16_t cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory"); }

// All cases and their expected bits are made first, at the default precision. Only then is the
// control word changed, so the expected values cannot depend on the setting under test.
TEST(Informats, EveryX87Precision) {
  struct ModelCase { int d; std::string text; uint64_t bits; uint32_t rc; };
  std::vector<ModelCase> corpus;
  std::string cmd = std::string("python3 ") + NUMBERS_SRC_DIR "/wzifmn_model.py";
  FILE *p = popen(cmd.c_str(), "r");
  if (!p) GTEST_SKIP() << "python3 cannot be run";
  char line[256];
  while (fgets(line, sizeof line, p)) {
    std::string s(line);
    s.erase(s.find_last_not_of("\n") + 1);
    size_t a = s.find('|'), b = s.find('|', a + 1), c = s.find('|', b + 1);
    corpus.push_back({std::stoi(s.substr(0, a)), s.substr(a + 1, b - a - 1),
                      std::stoull(s.substr(b + 1, c - b - 1), nullptr, 16),
                      (uint32_t)std::stoul(s.substr(c + 1), nullptr, 16)});
  }
  // pclose stands first in the condition so that the pipe is closed whether or not lines came.
  if (pclose(p) != 0 && corpus.empty()) GTEST_SKIP() << "python3 is not available";
  ASSERT_GT(corpus.size(), 2500u);

  struct PackedCase { std::vector<uint8_t> field; int d; uint64_t bits; };
  std::vector<PackedCase> packed;
  srand(11);
  // Widths run from 1 to 8 and decimals from 0 to 22. As 8 and 23 share no factor, the 184 pairs
  // all come up, each at least 16 times in 3000 rounds.
  for (int k = 0; k < 3000; k++) {
    int w = 1 + k % 8, d = k % 23;
    std::vector<uint8_t> f(w, 0);
    std::string digits;
    // The first byte holds only the sign, so 8 bytes carry at most 14 digits. A field of width 1
    // has no digits and stands for 0 or -0.
    f[0] = rand() % 3 == 0 ? 0x80 : 0x00;
    for (int i = 1; i < w; i++) {
      int hi = rand() % 10, lo = rand() % 10;
      f[i] = (uint8_t)(hi << 4 | lo);
      digits += (char)('0' + hi);
      digits += (char)('0' + lo);
    }
    // The bytes 80 01 23 with d 1 become "-0123e-1", which is -12.3. With no digits a "0" is put
    // in, and the minus sign before it still gives -0.
    std::string text = (f[0] == 0x80 ? "-" : "") + (digits.empty() ? "0" : digits) + "e-" + std::to_string(d);
    volatile double v = strtod(text.c_str(), nullptr);
    packed.push_back({f, d, vz_bits(v)});
  }

  const uint16_t normal = x87_cw();
  // Bits 8 and 9 of the control word select the precision: 0x0000 is 24 bits, 0x0200 is 53 and
  // 0x0300 is 64. The other bits keep their normal values, so the trap masks do not change.
  for (uint16_t pc : {0x0000, 0x0200, 0x0300}) {
    const uint16_t cw = (uint16_t)((normal & ~0x0300) | pc);
    x87_setcw(cw);
    for (const ModelCase &c : corpus) {
      Result r = run(wzifmn, c.text.data(), (int32_t)c.text.size(), (int32_t)c.text.size(), c.d);
      // Read before the normal word is put back, or the check would see the test's own setting.
      // The normal word then covers the comparisons and their messages, and cw is loaded again for
      // the next case.
      uint16_t after = x87_cw();
      x87_setcw(normal);
      EXPECT_EQ(r.bits, c.bits) << "precision " << pc << ": " << c.d << " " << c.text;
      EXPECT_EQ(r.rc, c.rc) << "precision " << pc << ": " << c.d << " " << c.text;
      EXPECT_EQ(after, cw) << c.text;
      x87_setcw(cw);
    }
    for (const PackedCase &c : packed) {
      Result r = run(wzifmpd, c.field.data(), (int32_t)c.field.size(), (int32_t)c.field.size(), c.d);
      uint16_t after = x87_cw();
      x87_setcw(normal);
      EXPECT_EQ(r.rc, 0u);
      EXPECT_EQ(r.bits, c.bits) << "precision " << pc << ": width " << c.field.size() << " d " << c.d;
      EXPECT_EQ(after, cw);
      x87_setcw(cw);
    }
    // The loops end with cw loaded, so the normal word must be restored here. The checks inside
    // are EXPECT, which do not return early and so cannot skip this.
    x87_setcw(normal);
  }
}

// The hex gives the field in memory order; the name only labels a failure.
struct FieldCase { const char *name; wrcode (*f)(VZ_CONV *); const char *hex; int w; int d; uint32_t rc; uint64_t bits; };

// Packed fields have a sign byte, 00 or 80, then two digits a byte. Zoned fields carry the sign in
// the last character: C is +3, R is -9, { is +0 and } is -0. wzifmzd takes leading blanks and an
// unsigned last digit; wzifmzv refuses both.
TEST(BinaryAndDecimal, Table) {
  // Binary fields are little-endian: FE FF is -2 as signed and 65535 for FF FF as unsigned. A
  // short RB field holds the high-order bytes, so F0 3F stands for 3FF0000000000000, which is 1.0.
  const FieldCase cases[] = {
      {"PD 80 01 23 d1", wzifmpd, "800123", 3, 1, 0, vz_bits(-12.3)},
      {"PD 00 1A", wzifmpd, "001A", 2, 0, 0x80002006, MISS},
      {"PD sign 0C", wzifmpd, "0C12", 2, 0, 0x80002006, MISS},
      {"PD w0", wzifmpd, "", 0, 0, 0, MISS},
      {"PD w17", wzifmpd, "00", 17, 0, 0x80002022, MISS},
      {"PD -0", wzifmpd, "8000", 2, 0, 0, 0x8000000000000000ull},
      {"PD 30 digits", wzifmpd, "00123456789012345678901234567890", 16, 0, 0,
       vz_bits(123456789012345678901234567890.0)},
      {"PD 30 nines", wzifmpd, "80999999999999999999999999999999", 16, 0, 0, vz_bits(-1e30)},
      {"PD 17 digits d2", wzifmpd, "00012345678901234567", 10, 2, 0, vz_bits(123456789012345.67)},
      {"ZD 12}", wzifmzd, "31327D", 3, 0, 0, vz_bits(-120.0)},
      {"ZD 12C", wzifmzd, "313243", 3, 0, 0, vz_bits(123.0)},
      {"ZD blanks 5 d1", wzifmzd, "202035", 3, 1, 0, vz_bits(0.5)},
      {"ZD all blank", wzifmzd, "2020", 2, 0, 0, MISS},
      {"ZD w0", wzifmzd, "", 0, 0, 0, MISS},
      {"ZD w33", wzifmzd, "31", 33, 0, 0x80002022, MISS},
      {"ZD bad zone", wzifmzd, "3153", 2, 0, 0x80002006, MISS},
      {"ZD digit not first", wzifmzd, "31203", 2, 0, 0x80002006, MISS},
      {"ZD {", wzifmzd, "317B", 2, 0, 0, vz_bits(10.0)},
      {"ZD R", wzifmzd, "3952", 2, 0, 0, vz_bits(-99.0)},
      {"ZD 32 digits", wzifmzd, "3132333435363738393031323334353637383930313233343536373839303132", 32, 0, 0,
       vz_bits(12345678901234567890123456789012.0)},
      {"ZDV 123", wzifmzv, "313233", 3, 0, 0x80002006, MISS},
      {"ZDV 12C", wzifmzv, "313243", 3, 0, 0, vz_bits(123.0)},
      {"ZDV leading blank", wzifmzv, "203243", 3, 0, 0x80002006, MISS},
      {"ZDV w33 first", wzifmzv, "", 33, 0, 0x80002022, MISS},
      {"IB FE FF", wzifmib, "FEFF", 2, 0, 0, vz_bits(-2.0)},
      {"IB 01 00 d2", wzifmib, "0100", 2, 2, 0, vz_bits(0.01)},
      {"IB most negative", wzifmib, "0000000000000080", 8, 0, 0, vz_bits(-9223372036854775808.0)},
      {"IB largest", wzifmib, "FFFFFFFFFFFFFF7F", 8, 0, 0, vz_bits(9223372036854775807.0)},
      {"IB 2^53+1 rounds once", wzifmib, "0100000000002000", 8, 0, 0, vz_bits(9007199254740992.0)},
      {"IB w0", wzifmib, "", 0, 0, 0x80002022, MISS},
      {"IB w9", wzifmib, "000000000000000000", 9, 0, 0x80002022, MISS},
      {"PIB w0", wzifmpb, "", 0, 0, 0, 0},
      {"PIB FF FF", wzifmpb, "FFFF", 2, 0, 0, vz_bits(65535.0)},
      {"PIB 5 bytes", wzifmpb, "0000000001", 5, 0, 0, vz_bits(4294967296.0)},
      {"PIB all ones", wzifmpb, "FFFFFFFFFFFFFFFF", 8, 0, 0, vz_bits(18446744073709551615.0)},
      {"PIB w9", wzifmpb, "000000000000000000", 9, 0, 0x80002022, MISS},
      {"PIB d400 underflows", wzifmpb, "01", 1, 400, 0x2001, MISS},
      {"PIB d-400 overflows", wzifmpb, "01", 1, -400, 0x2001, MISS},
      {"RB 1.0", wzifmrb, "F03F", 2, 0, 0, vz_bits(1.0)},
      {"RB 250 d2", wzifmrb, "0000000000406F40", 8, 2, 0, vz_bits(2.5)},
      {"RB .Z", wzifmrb, "0000000000E4FFFF", 8, 0, 0, vz_missbits(28)},
      {"RB missing short", wzifmrb, "FEFFFF", 3, 0, 0, vz_missbits(2)},
      {"RB FF FF E3", wzifmrb, "E3FFFF", 3, 0, 0x8000200A, MISS},
      {"RB FF FF FE, low bits", wzifmrb, "0100000000FEFFFF", 8, 0, 0x8000200A, MISS},
      {"RB infinity", wzifmrb, "000000000000F07F", 8, 0, 0x8000200A, MISS},
      {"RB NaN", wzifmrb, "010000000000F07F", 8, 0, 0x8000200A, MISS},
      {"RB 1e-300 d100 becomes 0", wzifmrb, "59F3F8C21F6EA501", 8, 100, 0x2001, MISS},
      {"RB 1e300 d-100 overflows", wzifmrb, "9C7500883CE4377E", 8, -100, 0x2001, MISS},
      {"RB w9", wzifmrb, "", 9, 0, 0x80002022, MISS},
      {"RB -0.0 d3", wzifmrb, "0080", 2, 3, 0, 0x8000000000000000ull},
  };
  for (const FieldCase &c : cases) {
    std::vector<uint8_t> f = unhex(c.hex);
    // The 40 extra zeros give even an empty field a valid address and keep the lengths used below,
    // up to 32, inside the buffer.
    f.resize(f.size() + 40, 0);
    int32_t avail = (int32_t)strlen(c.hex) / 2;
    if (c.w > avail && avail) avail = c.w;  // a width beyond the data: zeros follow
    // The length is held to 32 for wider fields, so a width of 33 must be refused for the width
    // itself.
    Result r = run(c.f, f.data(), c.w > 32 ? 32 : avail, c.w, c.d);
    EXPECT_EQ(r.rc, c.rc) << c.name;
    EXPECT_EQ(r.bits, c.bits) << c.name;
  }
  // The field read is min(w, available length).
  const uint8_t pd[] = {0x00, 0x12, 0x34};
  // Width 3 but length 2: only 00 12 is read, giving 12 and not 1234.
  EXPECT_EQ(run(wzifmpd, pd, 2, 3, 0).bits, vz_bits(12.0));
}

TEST(BinaryAndDecimal, NegativeLengths) {
  uint8_t f[4] = {0};
  // A negative length and a negative width are refused alike, even with the other one valid.
  for (auto fn : {wzifmn, wzifmpd, wzifmzd, wzifmzv, wzifmib, wzifmpb, wzifmrb}) {
    EXPECT_EQ(run(fn, f, -1, 2, 0).rc, 0x80002022u);
    EXPECT_EQ(run(fn, f, 2, -1, 0).rc, 0x80002022u);
    EXPECT_EQ(run(fn, f, 2, -1, 0).bits, MISS);
  }
}

// With flag 1 the digits become bytes. An odd last digit is the high half of its byte, so "1A3"
// gives 1A 30, and the rest of the output is filled with blanks (20). With flag 0 the result is a
// double.
TEST(Wzifmhc, Table) {
  struct Case { const char *text; int flag; int size; uint32_t rc; const char *out; };
  const Case cases[] = {
      {"1A3", 1, 2, 0, "1A30"},
      {"1A3", 1, 4, 0, "1A302020"},
      {"  1a2B  ", 1, 3, 0, "1A2B20"},
      {"12345678", 1, 2, 0, "1234"},          // at most twice the size in digits
      {"    ", 1, 3, 0, "202020"},
      {"12 3", 1, 2, 0x80002021, "AAAA"},
      {"1G", 1, 2, 0x80002021, "AAAA"},
  };
  for (const Case &c : cases) {
    uint8_t out[8];
    // The AA filling shows that a bad digit leaves the output untouched.
    memset(out, 0xAA, sizeof out);
    EXPECT_EQ((uint32_t)wzifmhc(c.text, (int32_t)strlen(c.text), c.size, c.flag, out), c.rc) << c.text;
    std::vector<uint8_t> want = unhex(c.out);
    EXPECT_EQ(std::vector<uint8_t>(out, out + want.size()), want) << c.text;
  }
  struct NCase { const char *text; uint32_t rc; uint64_t bits; };
  // Up to 15 digits are read as an integer: 1A3 is 256 + 160 + 3 = 419. Sixteen digits are the
  // bits of the double itself. A bad digit among sixteen leaves the result as it was, while a
  // shorter bad field sets it to missing.
  const NCase ncases[] = {
      {"1A3", 0, vz_bits(419.0)},
      {" FF ", 0, vz_bits(255.0)},
      {"   ", 0, 0},
      {"3FF0000000000000", 0, vz_bits(1.0)},          // the raw pattern
      {"FFFFFE0000000000 and more", 0, MISS},          // 16 digits, the rest unread
      {"3FF000000000000G", 0x80002021, 0xDEADBEEFull},
      {"123456789ABCDEF", 0, vz_bits(81985529216486895.0)},  // 15 digits: a number
      {"x", 0x80002021, MISS},
  };
  for (const NCase &c : ncases) {
    uint64_t r = 0xDEADBEEFull;
    EXPECT_EQ((uint32_t)wzifmhc(c.text, (int32_t)strlen(c.text), 8, 0, &r), c.rc) << c.text;
    EXPECT_EQ(r, c.bits) << c.text;
  }
  // Above 200 digits the padding needs no work area.
  std::string big = std::string(301, '1');
  // 301 digits make 150 pairs and one digit left over, which fills the last byte, number 150, as
  // 10.
  std::vector<uint8_t> out(151, 0);
  ASSERT_EQ(wzifmhc(big.data(), (int32_t)big.size(), 151, 1, out.data()), 0);
  EXPECT_EQ(out[0], 0x11);
  EXPECT_EQ(out[150], 0x10);
}

// The list set by wzmisse outlives each call, so the order of the steps matters: the first table
// needs the default list, and each later check the list set just before it.
TEST(MissingText, ListAndWzifmch) {
  struct Case { const char *text; int32_t yes; uint64_t bits; };
  const Case before[] = {
      {"A", 0, MISS}, {"", 1, MISS}, {"   ", 1, MISS}, {".", 1, MISS}, {". ", 1, MISS},
      {".a ", 1, vz_missbits(3)}, {"._", 1, vz_missbits(1)}, {".1", 0, MISS}, {"AB", 0, MISS},
      {" A", 0, MISS}, {".A x", 0, MISS},
  };
  // Text that is not a missing value returns 0 but still sets the result to the ordinary missing
  // value.
  for (const Case &c : before) {
    double r = 1.0;
    EXPECT_EQ(wzifmch(c.text, (int32_t)strlen(c.text), &r), c.yes) << '"' << c.text << '"';
    EXPECT_EQ(vz_bits(r), c.bits) << c.text;
  }
  // Replaces the list rather than adding to it: ". " no longer counts, though a lone "." still
  // does. Letters match in either case, so "b " gives .B.
  ASSERT_EQ(wzmisse("AB", 2), 0);
  const Case after[] = {{"A", 1, vz_missbits(3)}, {"b ", 1, vz_missbits(4)}, {"C", 0, MISS}, {". ", 0, MISS}, {".", 1, MISS}};
  for (const Case &c : after) {
    double r = 1.0;
    EXPECT_EQ(wzifmch(c.text, (int32_t)strlen(c.text), &r), c.yes) << '"' << c.text << '"';
    EXPECT_EQ(vz_bits(r), c.bits) << c.text;
  }
  // The numeric informat reads a list character as its missing value.
  EXPECT_EQ(run(wzifmn, " b ", 3, 3, 0).bits, vz_missbits(4));
  EXPECT_EQ(run(wzifmn, "C", 1, 1, 0).rc, 0x80002006u);
  // At most 31 characters are kept; a longer list is cut and says so.
  std::string many = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_.-+*=?";
  // The text has 33 characters: 26 letters, then _ . - + * as numbers 27 to 31. The code reports
  // the cut, yet the first 31 are in force.
  EXPECT_EQ((uint32_t)wzmisse(many.data(), (int32_t)many.size()), 0x2001u);
  double r;
  EXPECT_EQ(wzifmch("*", 1, &r), 1);   // the 31st
  EXPECT_EQ(wzifmch("=", 1, &r), 0);   // the 32nd was cut
  EXPECT_EQ((uint32_t)wzmisse("A", -1), 0x80002022u);
  EXPECT_EQ(wzifmch("A", 1, &r), 1);   // the list is unchanged
  // Leaves only the point in the list, so that tests run later in the same program, such as the
  // Wzifmn row that refuses "A", do not see these letters.
  ASSERT_EQ(wzmisse(".", 1), 0);
}

}  // namespace
