// fmt over every conversion, its width and precision forms, and the room rule.
#include <gtest/gtest.h>
#include <initializer_list>
#include <string>
#include <vector>
#include "options.h"

namespace {

struct Result { int32_t n; std::string text; };

Result F(const char *format, std::initializer_list<word> args = {}, int32_t room = 511) {
  std::vector<word> a(args);
  a.resize(a.size() + 4, 0xDEAD);  // words past the last argument must not be read as such
  std::vector<char> out((size_t)room + 1, '#');
  int32_t n = fmt(out.data(), room, format, (int32_t)strlen(format), a.data());
  EXPECT_EQ(out[n < 0 ? strlen(out.data()) : (size_t)n], 0) << "no zero byte after " << format;
  return {n, std::string(out.data())};
}

word P(const void *p) { return qw(p); }

struct Case { const char *format; std::vector<word> args; const char *want; };

TEST(Fmt, Conversions) {
  static const char hello[] = "hello    x";
  static const char hello2[] = "hello   ";
  static const char abc[] = "abcdef";
  static YP_MEMNAME m = [] {
    YP_MEMNAME r;
    memset(&r, 0, sizeof r);
    memcpy(r.lib, "WORK    ", 8);
    r.namelen = 8;
    memcpy(r.name, "TABLE   ", 8);  // trailing blanks inside the length are dropped
    memcpy(r.type, "DATA    ", 8);
    return r;
  }();
  const Case cases[] = {
      {"plain text", {}, "plain text"},
      {"100%%", {}, "100%"},
      {"%8.8s|", {P(hello)}, "hello   |"},
      {"%8b|", {P(hello2)}, "hello|"},
      {"%b|", {P(hello2)}, "hello|"},
      {"%s", {P(abc)}, "abcdef"},
      {"%.*s|", {5, P(abc)}, "abcde|"},
      {"%.*s|", {0, P(abc)}, "|"},
      {"%*.s|", {5, P(abc)}, "abcde|"},
      {"%*.*s|", {7, 5, P(abc)}, "abcde|"},
      {"%*.*s|", {0, 5, P(abc)}, "     |"},
      {"%*.*s|", {7, 0, P(abc)}, "|"},
      {"%3s|", {P(abc)}, "abc|"},
      {"%.8s|", {P(abc)}, "abcdef  |"},
      {"%5*s|", {3, P(abc)}, "abc|"},          // '*' without '.' gives the precision
      {"%s|", {0}, "|"},                        // a null text is empty
      {"%X", {0xFEDCBA98}, "FEDCBA98"},
      {"%x", {0x42}, "42"},
      {"%8x", {66}, "00000042"},
      {"%2x", {0x1234}, "34"},                  // the low-order digits
      {"%08lx", {0x80000805}, "80000805"},
      {"%*x|", {0, 5}, "|"},                     // a width of 0 counts as given
      {"%10X", {0xAB}, "00000000AB"},
      {"%8d", {1234}, "    1234"},
      {"%d", {(word)-1}, "4294967295"},
      {"%d", {0}, "0"},
      {"%D", {255}, "FF"},
      {"%6D", {255}, "    FF"},
      {"%2d", {12345}, "12345"},
      {"%ld%Ld", {1, 2}, "12"},
      {"%z %%z", {}, "ERROR:  %z"},
      {"%1z", {}, "ERROR: "},
      {"%0z", {}, "ERROR: "},
      {"%2z", {}, "WARNING: "},
      {"%3z", {}, "NOTE: "},
      {"%9z", {}, "NOTE: "},
      {"%-1z", {}, "NOTE: "},
      {"%*z", {2}, "WARNING: "},
      {"%Z", {}, "ERROR: "},
      {"before%nafter", {}, "before%nafter"},
      {"%N", {}, "%n"},
      {"%c", {'a'}, "a"},
      {"%c", {0x01}, "^A"},
      {"%c", {0x81}, "M-^A"},
      {"%c", {0xFF}, "M-DEL"},
      {"%c", {0x7F}, "DEL"},
      {"%c", {0xC1}, "M-A"},
      {"%y", {P(&m)}, "WORK.TABLE.DATA"},
      {"%1y", {P(&m)}, "WORK"},
      {"%2y", {P(&m)}, "TABLE"},
      {"%3y", {P(&m)}, "WORK.TABLE"},
      {"%6y", {P(&m)}, "TABLE.DATA"},
      {"%7y", {P(&m)}, "WORK.TABLE.DATA"},
      {"%4y|", {P(&m)}, "|"},
      {"%q%d", {7}, "7"},                         // unknown: nothing, no argument taken
      {"%s and %d", {P(abc), 3}, "abcdef and 3"},
      {"%", {}, ""},                              // a '%' ending the format
      {"ab%5", {}, "ab"},
      {"ab%5.", {}, "ab"},
      {"ab%l", {}, "ab"},
  };
  for (const Case &c : cases) {
    std::vector<word> a = c.args;
    a.resize(a.size() + 4, 0);
    char out[512];
    int32_t n = fmt(out, 511, c.format, (int32_t)strlen(c.format), a.data());
    EXPECT_EQ(std::string(out), c.want) << c.format;
    EXPECT_EQ(n, (int32_t)strlen(c.want)) << c.format;
  }
}

TEST(Fmt, FormatIsLengthCounted) {
  char out[32];
  word a[2] = {5, 0};
  EXPECT_EQ(fmt(out, 31, "ab%dcd", 4, a), 3);  // "ab%d" only
  EXPECT_EQ(std::string(out), "ab5");
  EXPECT_EQ(fmt(out, 31, "ab%dcd", 3, a), 2);  // a '%' that ends the format
  EXPECT_EQ(std::string(out), "ab");
  EXPECT_EQ(fmt(out, 31, nullptr, 5, a), 0);
}

TEST(Fmt, Room) {
  EXPECT_EQ(F("abcde", {}, 5).n, -1);    // exactly full does not fit
  EXPECT_EQ(F("abcd", {}, 5).text, "abcd");
  EXPECT_EQ(F("abcdefgh", {}, 5).n, -1);
  EXPECT_EQ(F("", {}, 0).n, -1);
  EXPECT_EQ(F("%d", {1}, 9).n, -1);      // d needs max(width, 10) bytes
  EXPECT_EQ(F("%d", {1}, 10).text, "1");
  EXPECT_EQ(F("%12d", {1}, 12).n, -1);
  EXPECT_EQ(F("%12d", {1}, 13).n, 12);
  EXPECT_EQ(F("%X", {1}, 9).n, -1);
  EXPECT_EQ(F("%4x", {1}, 5).text, "0001");  // a fixed width needs only its bytes
  EXPECT_EQ(F("%c", {'a'}, 4).n, -1);    // c needs 5 bytes
  EXPECT_EQ(F("%c", {'a'}, 5).text, "a");
  EXPECT_EQ(F("ab%n", {}, 4).n, -1);
  EXPECT_EQ(F("ab%n", {}, 5).text, "ab%n");
  EXPECT_EQ(F("%3z", {}, 6).n, -1);
  EXPECT_EQ(F("%3z", {}, 7).text, "NOTE: ");
  static const char t[] = "abc";
  EXPECT_EQ(F("%.10s", {P(t)}, 10).n, -1);
  EXPECT_EQ(F("xx%s", {P(t)}, 5).n, -1);
  Result r = F("xx%s", {P(t)}, 4);
  EXPECT_EQ(r.n, -1);
  EXPECT_EQ(r.text, "xx");  // nothing of a conversion that did not fit
  EXPECT_EQ(F("%99999999999s", {P(t)}).n, -1);  // an overflowing width is refused
}

TEST(Fmt, LongInsertDropped) {
  std::string big(600, 'x');
  word a[2] = {P(big.c_str()), 0};
  char out[512];
  EXPECT_EQ(fmt(out, 511, "%s", 2, a), -1);
}

}  // namespace
