// Integer text conversions at their limits.
#include <gtest/gtest.h>
#include <string>
#include "util.h"

namespace {

// Checks the conversions between text and 32-bit or 64-bit integers in both directions, mostly one
// step either side of the range or the field width. Tables list the input with the expected code,
// count and value, and the calls do not depend on each other. Reading reports how many characters
// it used even for most failures, and writing into a field that is too narrow fills it with stars.
struct ReadCase {
  const char *text; int signok; uint32_t rc; int used; int64_t value;
};

// Blanks may stand before the sign and between sign and digits: "  - 42x" uses two blanks, the
// sign, a blank and two digits, which makes 6, and stops at the x. With signok 0 a sign is refused
// and nothing is used.
TEST(Read, Int32) {
  const ReadCase cases[] = {
      {"  - 42x", 1, 0, 6, -42},
      {"+7", 0, 0x8000200E, 0, 0},
      {"    ", 1, 0x8000200A, 4, 0},
      {"", 1, 0x8000200A, 0, 0},
      {"x1", 1, 0x8000200A, 0, 0},
      {"-", 1, 0x8000200E, 1, 0},
      {"- x", 1, 0x8000200E, 2, 0},
      {"2147483647", 1, 0, 10, 2147483647},
      {"2147483648", 1, 0x8000200F, 10, 0},
      {"-2147483648", 1, 0, 11, -2147483648LL},
      {"-2147483649", 1, 0x8000200F, 11, 0},
      {"21474836470", 1, 0x8000200F, 11, 0},
      {"99999999999999999999 ", 1, 0x8000200F, 20, 0},  // the rest of the digits is consumed
      {"0012", 0, 0, 4, 12},
      {" 12 34", 0, 0, 3, 12},
  };
  for (const ReadCase &c : cases) {
    // Preset to -1 so that an expected 0 must have been stored by the call.
    int32_t used = -1, value = -1;
    uint32_t rc = (uint32_t)wzrlchr(c.text, (int32_t)strlen(c.text), c.signok, &used, &value);
    EXPECT_EQ(rc, c.rc) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

TEST(Read, Int64) {
  const ReadCase cases[] = {
      {"9223372036854775807", 1, 0, 19, INT64_MAX},
      {"-9223372036854775808", 1, 0, 20, INT64_MIN},
      {"9223372036854775808", 1, 0x8000200F, 19, 0},
      {"-9223372036854775809", 1, 0x8000200F, 20, 0},
      {" +5", 1, 0, 3, 5},
  };
  for (const ReadCase &c : cases) {
    int32_t used = -1;
    int64_t value = -1;
    uint32_t rc = (uint32_t)wzrmchr(c.text, (int32_t)strlen(c.text), c.signok, &used, &value);
    EXPECT_EQ(rc, c.rc) << c.text;
    EXPECT_EQ(used, c.used) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
  EXPECT_EQ(vvzstol("-123abc"), -123);
  EXPECT_EQ(vvzstol("+9"), 9);
  // There is no return code here, so a text without digits gives the same 0 as a real zero.
  EXPECT_EQ(vvzstol("x"), 0);
}

struct FieldCase { int64_t v; int w; const char *want; uint32_t rc; };

// The sign takes a place in the field: -99 fits width 3, while -10 in width 2 becomes "**".
TEST(Write, RightAligned) {
  const FieldCase cases[] = {
      {-5, 3, " -5", 0}, {1000, 3, "***", 0x8000200D}, {-10, 2, "**", 0x8000200D},
      {999, 3, "999", 0}, {-99, 3, "-99", 0}, {0, 1, "0", 0},
      {INT32_MIN, 11, "-2147483648", 0}, {INT32_MIN, 10, "**********", 0x8000200D},
      {INT32_MAX, 12, "  2147483647", 0},
  };
  for (const FieldCase &c : cases) {
    char b[16];
    memset(b, '#', sizeof b);
    EXPECT_EQ((uint32_t)wzclchr((int32_t)c.v, b, c.w), c.rc) << c.v;
    // Compares one byte more than the width, so a write past the field would destroy the '#' and
    // be seen.
    EXPECT_EQ(std::string(b, (size_t)c.w + 1), std::string(c.want) + "#") << c.v;
  }
  char b[24];
  EXPECT_EQ(wzcmchr(INT64_MIN, b, 20), 0);
  EXPECT_EQ(std::string(b, 20), "-9223372036854775808");
  EXPECT_EQ((uint32_t)wzcmchr(INT64_MIN, b, 19), 0x8000200Du);
  EXPECT_EQ(std::string(b, 19), std::string(19, '*'));
  EXPECT_EQ(wzcmchr(INT64_MAX, b, 20), 0);
  EXPECT_EQ(std::string(b, 20), " 9223372036854775807");
}

TEST(Write, Plain) {
  char b[16];
  // Written as a difference because 2147483648 by itself does not fit an int.
  EXPECT_EQ(wzcichr(-2147483647 - 1, b), 11);
  EXPECT_EQ(std::string(b, 11), "-2147483648");
  EXPECT_EQ(wzcichr(0, b), 1);
  EXPECT_EQ(b[0], '0');
  EXPECT_EQ(vzcuchr(4294967295u, b), 10);
  EXPECT_EQ(std::string(b, 10), "4294967295");
  EXPECT_EQ(vzculchr(7, b), 1);
  EXPECT_EQ(vvzitos(120, b), 3);
  EXPECT_EQ(std::string(b, 3), "120");
}

// len carries the room in and the length written out, so it is set again before each call; when
// the room is too small it keeps its value.
TEST(Write, DigitSet) {
  char b[12];
  int32_t len = 2;
  memset(b, '#', sizeof b);
  EXPECT_EQ((uint32_t)wzbltob(-12, b, &len, VZ_DIGITSET), 0x8000200Du);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(std::string(b, 3), "**#");
  len = 5;
  EXPECT_EQ(wzbltob(-12, b, &len, VZ_DIGITSET), 0);
  EXPECT_EQ(len, 3);
  EXPECT_EQ(std::string(b, 3), "-12");
  len = 11;
  EXPECT_EQ(wzbltob(INT32_MIN, b, &len, VZ_DIGITSET), 0);
  EXPECT_EQ(std::string(b, (size_t)len), "-2147483648");
  len = 3;
  // The digits start at the fourth character of the set, 'a' for 0 up to 'j' for 9, so 907 becomes
  // 'j', 'a', 'h'.
  EXPECT_EQ(wzbltob(907, b, &len, " ~?abcdefghij"), 0);  // a digit set of its own
  EXPECT_EQ(std::string(b, 3), "jah");
}

}  // namespace
