// The Huffman coder of message texts: the code is a file format, so the
// cases pin its bytes; expansion is checked against its own room and against
// malformed input.
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>
#include "util.h"

namespace {
using bytes = std::vector<uint8_t>;

// Gives the coder two bytes per character plus eight, then cuts the vector to the reported count.
// The code goes out through rc only if the caller asks for it.
bytes encode(const std::string &s, uint32_t *rc = nullptr) {
  bytes out(s.size() * 2 + 8, 0xEE);
  int32_t n = -1;
  uint32_t r = (uint32_t)wzhuffc(s.data(), (int32_t)s.size(), out.data(), &n);
  if (rc) *rc = r;
  out.resize(n < 0 ? 0 : (size_t)n);
  return out;
}

// Sixteen filler characters follow the room that the expander is told of; they must be intact
// afterwards, on refused input too.
std::string decode(const bytes &b, int32_t room, uint32_t *rc) {
  std::string out((size_t)room + 16, '#');
  int32_t n = -1;
  *rc = (uint32_t)vzhuffd(b.data(), (int32_t)b.size(), out.data(), room, &n);
  EXPECT_GE(n, 0);
  EXPECT_EQ(std::string(16, '#'), out.substr((size_t)room)) << "written past the room";
  return out.substr(0, (size_t)n);
}

struct KnownCase {
  std::string text;
  bytes code;
};

// An escape with its count takes 9 + 8 = 17 bits, so it is used once the repeats alone would cost
// more. Twenty blanks are 000011111, 00010011 (19 repeats), 101 and four zero bits of padding: 0F
// 89 D0. Each code is also expanded again.
TEST(Huffman, KnownCodes) {
  const KnownCase cases[] = {
      {"test", {0x7D, 0xCB, 0x80}},
      {std::string(20, ' '), {0x0F, 0x89, 0xD0}},    // escape, count 19, blank
      {std::string(5, ' '), {0xB6, 0xDA}},           // 3 x 4 = 12 bits of repeats: one by one
      {"", {}},
      {"ERROR: ", {0x95, 0x08, 0x4D, 0x1D, 0x68}},
      {"H", {0x00, 0x80}},                           // 000000001
      {"x", {0x1F, 0x00}},                           // 000111110
      {"~^", {0x0F, 0x08, 0x00}},                    // 000011110 000100000
      // c = 6 repeats of a 3-bit code is 18 bits: the escape; c = 5 is 15: one by one.
      {std::string(7, ' '), {0x0F, 0x83, 0x50}},
      {std::string(6, ' '), {0xB6, 0xDB, 0x40}},
  };
  for (const KnownCase &c : cases) {
    uint32_t rc = 1;
    EXPECT_EQ(c.code, encode(c.text, &rc)) << "'" << c.text << "'";
    EXPECT_EQ(0u, rc);
    uint32_t drc = 1;
    EXPECT_EQ(c.text, decode(c.code, 300, &drc)) << "'" << c.text << "'";
    EXPECT_EQ(0u, drc);
  }
}

TEST(Huffman, EveryPrintableCharacterAlone) {
  for (int ch = 0x20; ch < 0x7F; ++ch) {
    std::string s(1, (char)ch);
    uint32_t rc = 1;
    // The room of 4 is larger than the one character, so padding bits taken for a further
    // character would show up in the result.
    EXPECT_EQ(s, decode(encode(s), 4, &rc)) << ch;
    EXPECT_EQ(0u, rc);
  }
}

TEST(Huffman, RefusedBytes) {
  for (int bad : {0x09, 0x00, 0x1F, 0x7F, 0x80, 0xE9, 0xFF}) {
    // The refused byte stands between good ones: the whole text is refused and the count set to 0,
    // although two characters before it could be coded.
    std::string s = "ok";
    s += (char)bad;
    s += "ok";
    uint8_t out[16];
    int32_t n = -1;
    EXPECT_EQ(0x80002006u, (uint32_t)wzhuffc(s.data(), (int32_t)s.size(), out, &n)) << bad;
    EXPECT_EQ(0, n);
  }
}

TEST(Huffman, RoundTripOfRandomTextWithRuns) {
  std::mt19937 rng(1234);
  for (int round = 0; round < 400; ++round) {
    std::string s;
    int len = (int)(rng() % 600);
    // The last run may take the text past len, and a run of length 0 adds nothing; both are
    // harmless here.
    while ((int)s.size() < len) {
      char ch = (char)(0x20 + rng() % 95);
      int run = rng() % 4 == 0 ? (int)(rng() % 600) : 1;  // runs beyond 256 split
      s.append((size_t)run, ch);
    }
    bytes b = encode(s);
    uint32_t rc = 1;
    // The room is exactly the length of the text, so an expander that wants even one spare
    // character fails.
    ASSERT_EQ(s, decode(b, (int32_t)s.size(), &rc)) << "round " << round;
    ASSERT_EQ(0u, rc);
    // The exported expander gives the same text.
    std::string out(s.size() + 1, '#');
    int32_t n = -1;
    // This entry takes no room, so the caller must supply a buffer that holds the whole text.
    ASSERT_EQ(0u, (uint32_t)wzhuffd(b.data(), (int32_t)b.size(), out.data(), &n));
    ASSERT_EQ(s, out.substr(0, (size_t)n));
  }
}

struct BadCase {
  const char *what;
  bytes code;
  int32_t room;
  std::string kept;  // what was written before the stop
};

// Single characters are stored until the room is full, so "tes" remains of "test". A run is
// checked as a whole before it is written: 20 blanks into a room of 19 leave nothing.
TEST(Huffman, ExpansionStopsAtTheRoomAndAtInvalidData) {
  const BadCase cases[] = {
      {"a run beyond the room", {0x0F, 0x89, 0xD0}, 19, ""},
      {"text beyond the room", {0x7D, 0xCB, 0x80}, 3, "tes"},
      {"unused code 000000000 then a bit", {0x00, 0x00, 0x40}, 50, ""},
      {"unused code 000111111", {0x1F, 0x80}, 50, ""},
      {"a code cut by the end of the input", {0x01}, 50, ""},
      {"an escape without its character", {0x0F, 0x89}, 50, ""},
      {"an escape followed by an escape", {0x0F, 0x88, 0x07, 0xC0}, 50, ""},
      {"3 bytes holding 256 blanks into a 255 room", {0x0F, 0xFF, 0xD0}, 255, ""},
  };
  for (const BadCase &c : cases) {
    uint32_t rc = 0;
    EXPECT_EQ(c.kept, decode(c.code, c.room, &rc)) << c.what;
    EXPECT_EQ(0x80002006u, rc) << c.what;
  }
  uint32_t rc = 1;
  EXPECT_EQ(std::string(256, ' '), decode({0x0F, 0xFF, 0xD0}, 256, &rc));
  EXPECT_EQ(0u, rc);
}

// Zero bits up to the end count as padding, even over whole bytes. The same zeros followed by a
// one bit are refused in the test above.
TEST(Huffman, TrailingZeroBytesEndTheText) {
  uint32_t rc = 1;
  EXPECT_EQ("test", decode({0x7D, 0xCB, 0x80, 0x00, 0x00}, 10, &rc));
  EXPECT_EQ(0u, rc);
}

}  // namespace
