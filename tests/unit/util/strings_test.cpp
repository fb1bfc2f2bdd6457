// Length-counted strings: comparisons with their signed positions, moves
// with the negative target length, concatenation, searches and editing.
#include <gtest/gtest.h>
#include <string>
#include "util.h"

namespace {

// Takes the length explicitly, so zero bytes inside the result and the bytes after a field are
// part of the comparison.
std::string S(const char *p, int n) { return std::string(p, (size_t)n); }

// The sign of want says which side is greater and its size is the 1-based position of the deciding
// byte; 0 means equal after padding.
struct CompCase {
  const char *a; int la; const char *b; int lb; int pad; int want;
};

TEST(Compare, BlankPaddedPositions) {
  // The shorter side is padded in thought: "AB" against "AB!" meets blank (0x20) and '!' (0x21) at
  // position 3, so the first is lower and the result is -3.
  const CompCase cases[] = {
      {"AB", 2, "AB  ", 4, ' ', 0},
      {"AB", 2, "AB!", 3, ' ', -3},       // '!' sorts above the blank
      {"AB", 2, "AB\x1F", 3, ' ', 3},     // 0x1F sorts below the blank
      {"AB!", 3, "AB", 2, ' ', 3},
      {"AB\x1F", 3, "AB", 2, ' ', -3},
      {nullptr, 0, "   ", 3, ' ', 0},     // null counts as length 0
      {nullptr, 5, "x", 1, ' ', -1},
      {"ABC", 3, "ABD", 3, ' ', -3},
      {"b", 1, "a", 1, ' ', 1},
      {"\xE9", 1, "e", 1, ' ', 1},        // bytes compare unsigned
      {"A  x", 4, "A", 1, ' ', 4},        // first non-pad byte of the tail decides
      {"", 0, "", 0, ' ', 0},
  };
  // wzstcom takes no pad argument, so the pad column has no effect here. A null first field must
  // not reach the stream, hence the replacement text.
  for (const CompCase &c : cases)
    EXPECT_EQ(wzstcom(c.a, c.la, c.b, c.lb), c.want) << (c.a ? c.a : "(null)") << " vs " << c.b;
}

TEST(Compare, OwnPadByte) {
  // With pad 0 a blank is an ordinary byte above the pad, which gives -3. With pad '*' the third
  // byte of "AB*+" ties and '+' (0x2B) beats '*' (0x2A) at position 4.
  const CompCase cases[] = {
      {"AB", 2, "AB\0\0", 4, 0, 0},
      {"AB", 2, "AB  ", 4, 0, -3},
      {"AB**", 4, "AB", 2, '*', 0},
      {"AB*+", 4, "AB", 2, '*', 4},
      {"AB", 2, nullptr, 7, ' ', 1},  // a null second field has length 0
  };
  for (const CompCase &c : cases) EXPECT_EQ(wzbcomp(c.a, c.la, c.b, c.lb, c.pad), c.want);
}

TEST(Compare, CaseBlind) {
  EXPECT_EQ(wzstcmn("abc", 3, "ABC  ", 5, 0), 0);
  EXPECT_EQ(wzstcmn("abd", 3, "ABC", 3, 0), 3);
  EXPECT_EQ(wzstcmn("ab", 2, "AB!", 3, 0), -3);
  // 0xE9 and 0xC9 are the small and capital e acute of ISO 8859-1, so the folding must reach past
  // ASCII.
  EXPECT_EQ(wzstcmn("\xE9t\xE9", 3, "\xC9T\xC9", 3, 0), 0);
  EXPECT_EQ(wzsteqn("Hello", 5, "hELLO", 5), 1);
  EXPECT_EQ(wzsteqn("Hello", 5, "hELLO ", 6), 0);  // lengths must be equal
  EXPECT_EQ(wzsteqn("", 0, "", 0), 1);
  EXPECT_EQ(wzsteqn("abc", 3, "abd", 3), 0);
  EXPECT_EQ(wzbcup("abc", "ABC", 3), 0);
  EXPECT_EQ(wzbcup("abd", "ABB", 3), 'D' - 'B');   // a difference, not a position
  EXPECT_EQ(wzbcup("a", "z", 1), 'A' - 'Z');
  EXPECT_EQ(vzatl('x', "xxx", 3), 1);
  EXPECT_EQ(vzatl('x', "xyx", 3), 0);
  // With no bytes to look at, none differs from 'x', so the answer is 1.
  EXPECT_EQ(vzatl('x', "", 0), 1);
}

// The result counts the bytes taken from the source, without the blanks or the closing zero. The
// '#' fill is renewed before each call to show which bytes the move left alone.
TEST(Move, NegativeTargetLength) {
  char b[8];
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzstmov("ABC", 3, b, 5), 3);
  EXPECT_EQ(S(b, 6), "ABC  #");
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzstmov("ABC", 3, b, -6), 3);  // room 5 and a zero byte
  EXPECT_EQ(S(b, 5), std::string("ABC\0#", 5));
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzstmov("ABC", 3, b, -1), 0);  // room 0: only the zero byte
  EXPECT_EQ(S(b, 2), std::string("\0#", 2));
  memset(b, '#', sizeof b);
  // A target length of -4 leaves 4 - 1 = 3 bytes for text, since the zero byte is taken out of the
  // length.
  EXPECT_EQ(wzstmov("ABCDEFG", 7, b, -4), 3);  // cut to room 3
  EXPECT_EQ(S(b, 5), std::string("ABC\0#", 5));
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzstmov(nullptr, 3, b, 4), 0);
  EXPECT_EQ(S(b, 5), "    #");
}

TEST(Move, OverlapBothWays) {
  char b[] = "abcdefgh";
  // Copying upwards byte by byte would read bytes already overwritten and give "abababab"; the
  // expected text needs the source as it was before the move.
  wzstmov(b, 6, b + 2, 6);  // source below the target
  EXPECT_EQ(std::string(b), "ababcdef");
  char c[] = "abcdefgh";
  wzstmov(c + 2, 6, c, 6);  // source above the target
  EXPECT_EQ(std::string(c), "cdefghgh");
  char d[6];
  memset(d, '#', sizeof d);
  // A source length of 0 copies nothing from "xy" and still blanks the four target bytes.
  vzmp("xy", 0, d, 4);
  EXPECT_EQ(S(d, 5), "    #");
}

TEST(Concat, SeparatorAndRoom) {
  char b[10];
  memset(b, '#', sizeof b);
  // The pieces follow their count as pairs of address and length. "AB,CD,EF" needs 8 bytes and the
  // room is 7, so the last piece is cut to "E".
  EXPECT_EQ(wzstcat(b, 7, ',', 3, "AB", 2, "CD", 2, "EF", 2), 7);
  EXPECT_EQ(S(b, 8), "AB,CD,E#");
  memset(b, '#', sizeof b);
  // A separator of -1 means none: six bytes are joined, and the seventh is filled with a blank
  // that the result does not count.
  EXPECT_EQ(wzstcat(b, 7, -1, 3, "AB", 2, "CD", 2, "EF", 2), 6);
  EXPECT_EQ(S(b, 8), "ABCDEF #");
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzstcat(b, -8, '/', 3, "AB", 2, "", 0, "CD", 2), 5);  // empty piece adds nothing
  EXPECT_EQ(S(b, 7), std::string("AB/CD\0#", 7));
  memset(b, '#', sizeof b);
  EXPECT_EQ(wzbcat(b, 4, '-', 2, "AB", 2, "CD", 2), 4);
  EXPECT_EQ(S(b, 5), "AB-C#");
  EXPECT_EQ(wzbcat(b, 0, '-', 2, "AB", 2, "CD", 2), 0);
  EXPECT_EQ(wzbcat(b, 4, '-', 0), 0);
}

// Here want is a 0-based offset with -1 for not found, unlike the 1-based positions of the
// comparisons.
struct FindCase { const char *p; int len; const char *sub; int sublen; int want; };

TEST(Search, Substrings) {
  // "AAB" in "AAAB" needs a new start after a partial match: offset 0 matches two bytes and fails
  // on the third, and offset 1 succeeds.
  const FindCase cases[] = {
      {"ABCABC", 6, "CA", 2, 2},
      {"ABCABC", 6, "", 0, 0},
      {"ABCABC", 6, "ABCABCX", 7, -1},
      {"ABCABC", 6, "BC", -1, 1},   // zero-terminated substring
      {"ABCABC", 6, nullptr, -1, 0},
      {"", 0, "A", 1, -1},
      {"AAAB", 4, "AAB", 3, 1},
      {"ABCABC", 6, "C", 1, 2},
      {"ABCABD", 6, "ABD", 3, 3},
  };
  for (const FindCase &c : cases) EXPECT_EQ(wzstndx(c.p, c.len, c.sub, c.sublen), c.want) << c.p;
}

TEST(Search, Bytes) {
  EXPECT_EQ(wzstpos("hello", 5, 'l'), 2);
  EXPECT_EQ(wzstpos("hello", 5, 'z'), -1);
  EXPECT_EQ(wzstpos(nullptr, 5, 'h'), -1);
  EXPECT_EQ(wzstpos("hello", 0, 'h'), -1);
  // The length bounds the search, so a zero byte can be looked for like any other.
  EXPECT_EQ(wzbpos("a\0b", 3, 0), 1);
  EXPECT_EQ(wzstnot("   x ", 5, ' '), 3);
  EXPECT_EQ(wzstnot("     ", 5, ' '), -1);
  EXPECT_EQ(wzstnot(nullptr, 5, ' '), -1);
  EXPECT_EQ(wzstcsp("hello, world", 12, ",;", 2), 5);
  EXPECT_EQ(wzstcsp("hello", 5, "", 0), -1);
  EXPECT_EQ(wzstcsp("hello", 5, nullptr, 2), -1);
  EXPECT_EQ(wzstcsp("h\xE9llo", 5, "\xE9", 1), 1);
}

TEST(Edit, LengthsAndStripping) {
  EXPECT_EQ(wzstlen("abc"), 3);
  EXPECT_EQ(wzstlen(nullptr), 0);
  EXPECT_EQ(wzblen(""), 0);
  EXPECT_EQ(wzstrip("ab  ", 4), 2);
  EXPECT_EQ(wzstrip("    ", 4), 0);
  EXPECT_EQ(wzstrip(" a", 2), 2);
  EXPECT_EQ(wzbstrp("ab00", 4, '0'), 2);
  char r[] = "a.b.c";
  // The new byte comes before the old one: each '.' becomes '/'.
  wzstrnc(r, 5, '/', '.');
  EXPECT_EQ(std::string(r), "a/b/c");
  wzstrnc(nullptr, 5, '/', '.');
  EXPECT_EQ(max(-3, 2), 2);
  EXPECT_EQ(min(-3, 2), -3);
  char v[] = "abcd";
  vvzstrv(v, 4);
  EXPECT_EQ(std::string(v), "dcba");
  // Reverses just the first three bytes of "dcba", giving "bcd" with the "a" left in place.
  EXPECT_EQ(vzbytrv(v, 3), 0);
  EXPECT_EQ(std::string(v), "bcda");
}

TEST(Edit, Delete) {
  char a[] = "A-B-C";
  EXPECT_EQ(wzstdel(a, 5, "-", 1), 3);
  EXPECT_EQ(S(a, 5), "ABC  ");  // the field keeps its width
  char b[] = "A-B-C";
  EXPECT_EQ(wzstdel(b, -1, "-", 1), 3);
  EXPECT_EQ(S(b, 4), std::string("ABC\0", 4));
  char c[] = "A-B-C";
  EXPECT_EQ(wzstdel(c, 5, "", 0), 5);
  EXPECT_EQ(wzstdel(c, 0, "-", 1), 0);
  char d[] = "x,y;z";
  EXPECT_EQ(wzstdel(d, -1, ",;", -1), 3);  // zero-terminated set too
  EXPECT_EQ(std::string(d), "xyz");
}

TEST(Edit, Justify) {
  // For width 6 and text length 2 the centred start is 6 - (6 + 2 + 1) / 2 = 2. Small 'c' and the
  // unknown code 'x' give the same as 'C'.
  struct { int code; const char *want; int start; } cases[] = {
      {'C', "  AB  ", 2}, {'c', "  AB  ", 2}, {'R', "    AB", 4},
      {'L', "AB    ", 0}, {'x', "  AB  ", 2},
  };
  for (auto &c : cases) {
    // The field is justified in place, so each case needs a fresh copy.
    char f[] = "  AB  ";
    int32_t len = -1, start = -1;
    wzstjls(f, 6, c.code, &len, &start);
    EXPECT_EQ(std::string(f), c.want) << (char)c.code;
    EXPECT_EQ(len, 2);
    EXPECT_EQ(start, c.start);
  }
  char odd[] = "abc    ";
  int32_t start = -1;
  wzstjls(odd, 7, 'C', nullptr, &start);  // 7 - (7 + 3 + 1) / 2 = 2
  EXPECT_EQ(start, 2);
  EXPECT_EQ(std::string(odd), "  abc  ");
  char blank[] = "    ";
  int32_t len = -1;
  // A blank field has no text to move: length and start are both 0, even when justified to the
  // right.
  wzstjls(blank, 4, 'R', &len, &start);
  EXPECT_EQ(len, 0);
  EXPECT_EQ(start, 0);
}

TEST(Edit, RemoveQuotes) {
  // The outer quotes go and the doubled one inside becomes one, so seven bytes shrink to the four
  // of a'bc.
  char a[] = "'a''bc'";
  EXPECT_EQ(wzstrpq(a, 7), 4);
  EXPECT_EQ(std::string(a), "a'bc");
  char b[] = "\"\"";
  EXPECT_EQ(wzstrpq(b, 2), 0);
  EXPECT_EQ(b[0], 0);
  char c[] = "'''x'";  // a doubled quote at the start
  EXPECT_EQ(wzstrpq(c, 5), 2);
  EXPECT_EQ(std::string(c), "'x");
}

TEST(Fill, BytesAndDoubles) {
  char b[6] = "abcde";
  wzbzeri(b + 1, 3);
  EXPECT_EQ(S(b, 5), std::string("a\0\0\0e", 5));
  char r[8] = "ab";
  wzbmdi(r, r + 2, 4);  // lowest address first: the pair replicates
  EXPECT_EQ(S(r, 6), "ababab");
  // The 9 stands behind the two elements to be filled and shows that the count is in doubles and
  // is not exceeded.
  double d[3] = {0, 0, 9};
  vzfdl(2.5, d, 2);
  EXPECT_EQ(d[0], 2.5);
  EXPECT_EQ(d[1], 2.5);
  EXPECT_EQ(d[2], 9);
}

}  // namespace
