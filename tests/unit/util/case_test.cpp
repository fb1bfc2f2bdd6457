// Character classes and case: the default ISO 8859-1 tables checked range by
// range, the case routines, table translation and the multi-byte roads.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "util.h"

namespace {

// The class of every byte by the ranges of the session encoding's definition,
// written independently of the table generator.
struct Range { int lo, hi; uint8_t cls; };
const Range kClassRanges[] = {
    {0x00, 0x08, 0x40}, {0x09, 0x0D, 0x48}, {0x0E, 0x1F, 0x40}, {0x20, 0x20, 0x28},
    {0x21, 0x2F, 0x10}, {0x30, 0x39, 0x84}, {0x3A, 0x40, 0x10}, {0x41, 0x46, 0x81},
    {0x47, 0x5A, 0x01}, {0x5B, 0x60, 0x10}, {0x61, 0x66, 0x82}, {0x67, 0x7A, 0x02},
    {0x7B, 0x7E, 0x10}, {0x7F, 0x7F, 0x40}, {0x80, 0x9F, 0x00}, {0xA0, 0xBF, 0x10},
    {0xC0, 0xD6, 0x01}, {0xD7, 0xD7, 0x10}, {0xD8, 0xDE, 0x01}, {0xDF, 0xDF, 0x03},
    {0xE0, 0xFF, 0x02},
};

TEST(Tables, ClassByRange) {
  int covered = 0;
  for (const Range &r : kClassRanges)
    for (int c = r.lo; c <= r.hi; c++, covered++)
      EXPECT_EQ(vz_u_ctype[c], r.cls) << std::hex << c;
  EXPECT_EQ(covered, 256);
}

TEST(Tables, CaseMaps) {
  for (int c = 0; c < 256; c++) {
    bool lower = (c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7);
    bool upper = (c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7);
    EXPECT_EQ(vz_upshift[c], lower ? c - 0x20 : c) << std::hex << c;
    EXPECT_EQ(vz_downshift[c], upper ? c + 0x20 : c) << std::hex << c;
    EXPECT_EQ(vz_convert_transport[c], c);
    EXPECT_EQ(vz_restore_transport[c], c);
    uint8_t u = (c >= 1 && c < 0x80) ? ((c >= 'a' && c <= 'z') ? c - 0x20 : c) : 0;
    EXPECT_EQ(uptab[c], u) << std::hex << c;
  }
}

// A global control block with the session tables laid out in it.
class Session : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  VZ_GCB vz = {};
  VZ_TABLES tables;
  word anchors[21] = {};
  uint8_t strsvc[4] = {};
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_VZGCB] = qw(&vz);
    gcb[GCB_EXTANCH] = qw(anchors);
    vzsetab(&tables);
  }
  void TearDown() override { v_global_gcb_anchor = saved; }
};

TEST_F(Session, TablesHungFromGcbAndBlock) {
  EXPECT_EQ(gcb[GCB_UPCASE], qw(tables.t[VZT_UPPER]));
  EXPECT_EQ(gcb[GCB_LOWCASE], qw(tables.t[VZT_LOWER]));
  EXPECT_EQ(gcb[GCB_CLASS], qw(tables.t[VZT_CLASS]));
  for (int i = 0; i < VZT_COUNT; i++) EXPECT_EQ(vz.tables[i], tables.t[i]);
  EXPECT_EQ(tables.t[VZT_UPPER][0xE9], 0xC9);
}

TEST_F(Session, UpperAndLower) {
  unsigned char a[] = {0x61, 0xDF, 0xE9, 0xFF};
  wzstrup((char *)a, 4);
  EXPECT_EQ(std::vector<int>(a, a + 4), (std::vector<int>{0x41, 0xDF, 0xC9, 0xFF}));
  unsigned char b[] = {0x41, 0xD7, 0xC9};
  wzstrlo((char *)b, 3);
  EXPECT_EQ(std::vector<int>(b, b + 3), (std::vector<int>{0x61, 0xD7, 0xE9}));
}

TEST_F(Session, RoutinesFollowTheSessionTables) {
  tables.t[VZT_UPPER]['q'] = '!';  // a session encoding of its own
  char s[] = "q";
  wzstrup(s, 1);
  EXPECT_EQ(s[0], '!');
  EXPECT_EQ(wzsteqn("q", 1, "!", 1), 1);
}

TEST_F(Session, Translate) {
  const unsigned char src[] = {0x41, 0x61, 0x35, 0x20};
  unsigned char out[4] = {};
  EXPECT_EQ(wztxxlt(4, src, out, 4), 0);
  EXPECT_EQ(std::vector<int>(out, out + 4), (std::vector<int>{0x81, 0x82, 0x84, 0x28}));
  unsigned char keep[4] = {1, 2, 3, 4};
  EXPECT_EQ(wztxxlt(5, src, keep, 4), 0x8000200Au);
  EXPECT_EQ(wztxxlt(-1, src, keep, 4), 0x8000200Au);
  EXPECT_EQ(std::vector<int>(keep, keep + 4), (std::vector<int>{1, 2, 3, 4}));
  tables.t[VZT_TOTRANS]['A'] = 'Z';
  EXPECT_EQ(wzctchr(src, 1, out), 0);
  EXPECT_EQ(out[0], 'Z');
  tables.t[VZT_FROMTRANS]['Z'] = 'A';
  EXPECT_EQ(wzrtchr("Z", 1, out), 0);
  EXPECT_EQ(out[0], 'A');
  EXPECT_EQ(wztxxlt(2, "abc", out, 3), 0);
  EXPECT_EQ(std::string((char *)out, 3), "ABC");
}

// A stand-in string-services image as module 4 records what it is handed.
std::string g_sx;
void sx_upr(word p, word n) { g_sx = std::string(qp<char>(p), n); }
void sx_low(word p, word n) { g_sx = "low:" + std::string(qp<char>(p), n); }
int32_t sx_cmn(word, word, word, word, word w5) { return (int32_t)w5; }

TEST_F(Session, MultiByteRoads) {
  word vec4[90] = {};
  word vectors[QEL_MODULES] = {};
  vec4[62] = qw((void *)&sx_upr);
  vec4[25] = qw((void *)&sx_low);
  vec4[65] = qw((void *)&sx_cmn);
  vectors[4] = qw(vec4);
  gcb[GCB_VECTORS] = qw(vectors);
  strsvc[0] = 1;  // double-byte type
  anchors[3] = qw(strsvc);
  ASSERT_EQ(vzdbcs(), 1);
  char s[] = "abc\xA4\xA2x";
  wzstrup(s, 6);
  EXPECT_EQ(std::string(s, 3), "ABC");       // the ASCII prefix here
  EXPECT_EQ(g_sx, "\xA4\xA2x");               // the rest to the image
  g_sx.clear();
  char t[] = "abc";
  wzstrup(t, 3);
  EXPECT_EQ(std::string(t), "ABC");
  EXPECT_EQ(g_sx, "");                        // pure ASCII never leaves
  wzstrlo(t, 3);
  EXPECT_EQ(g_sx, "low:ABC");
  EXPECT_EQ(wzstcmn("a", 1, "b", 1, 77), 77);  // all five words go to slot 65
  strsvc[0] = 0;
  EXPECT_EQ(vzdbcs(), 0);
}

TEST(Sizes, CharactersToBytes) {
  EXPECT_EQ(vztxc2bn(3, 3, 2, 1), 9);  // stateful with 1-byte shifts: 2 x 4 + 1
  EXPECT_EQ(vztxc2bn(3, 4, 2, 0), 6);
  EXPECT_EQ(vztxc2bn(4, 3, 2, 3), 2 * 8 + 2);
  EXPECT_EQ(wztxc2b(10, 29), 10);
  EXPECT_EQ(wztxc2b(10, 0), 10);  // the session encoding
  EXPECT_EQ(wztxc2b(10, 20), 40);
  EXPECT_EQ(wztxc2b(10, 25), 40);
  EXPECT_EQ(wztxdotr(), 0);
  EXPECT_EQ(wztxdods(), 0);
}

}  // namespace
