// Encoding, locale and group tables: counts and orders, the rows and
// records the tables are given, the rules the derived data must keep, look-ups.
#include <gtest/gtest.h>
#include <set>
#include <string>
#include "util.h"

namespace {

// Checks the constant encoding, group and locale tables in two ways: rules tested in loops over
// the rows, and chosen rows compared with values written out here. The tables lean on one another:
// the slots of a locale record, one for each host family, hold numbers that index the encoding
// table, and in derived records they follow a row of the group table. Look-ups are tried on found,
// shared and out-of-range input, with a null table standing for the constant one. Texts have a
// fixed width, so they are read with a bounded length.
template <int N> std::string text(const wztx_text<N> &t) { return std::string(t.t, strnlen(t.t, N)); }

TEST(EncodingTable, RowsInNumberOrderWithNulPaddedTexts) {
  // The row number equals the index, so an encoding number can index the table directly, as the
  // tests below do.
  for (int32_t n = 0; n < WZTX_NENC; n++) {
    const WZTX_EINFO &e = wztx_einfo[n];
    EXPECT_EQ(e.number, n);
    // The text must be shorter than its field and followed by NULs to the end: utf8 in the 8 bytes
    // of the short name leaves bytes 4 to 7 zero. Equal texts therefore have equal fields, which
    // the memcmp of MIME and IANA below needs.
    auto padded = [&](const char *t, int w, const char *what) {
      int used = (int)strnlen(t, w);
      EXPECT_LT(used, w) << n << " " << what;
      for (int i = used; i < w; i++) EXPECT_EQ(t[i], 0) << n << " " << what;
    };
    padded(e.shortname.t, 8, "short");
    padded(e.longname.t, 16, "long");
    padded(e.label.t, 36, "label");
    padded(e.kernelname.t, 20, "kernel");
    padded(e.desc.t, 44, "desc");
    padded(e.iana.t, 32, "iana");
    padded(e.java.t, 32, "java");
    padded(e.ccsid.t, 8, "ccsid");
    padded(e.wincp.t, 8, "wincp");
    // MIME equals IANA in every row, text and length.
    EXPECT_EQ(memcmp(e.mime.t, e.iana.t, 32), 0) << n;
    EXPECT_EQ(e.mime.len, e.iana.len) << n;
    // Every CCSID text is decimal.
    for (char c : text(e.ccsid)) EXPECT_TRUE(c >= '0' && c <= '9') << n;
  }
  EXPECT_EQ(sizeof wztx_einfo, 208 * sizeof(WZTX_EINFO));
}

// The length fields that disagree with their texts stay as they are; all
// others are the text's own length.
TEST(EncodingTable, LengthFields) {
  EXPECT_EQ(text(wztx_einfo[19].java), "utf-16");
  EXPECT_EQ(wztx_einfo[19].java.len, 0);
  EXPECT_EQ(text(wztx_einfo[52].wincp), "");
  EXPECT_EQ(wztx_einfo[52].wincp.len, 3);
  for (int n : {70, 71, 125, 143}) {
    EXPECT_NE(text(wztx_einfo[n].wincp), "") << n;
    EXPECT_EQ(wztx_einfo[n].wincp.len, 0) << n;
  }
  // For these rows the java and wincp lengths are skipped; the other lengths are still compared.
  std::set<int> odd = {19, 52, 70, 71, 125, 143};
  for (int32_t n = 0; n < WZTX_NENC; n++) {
    const WZTX_EINFO &e = wztx_einfo[n];
    EXPECT_EQ(e.shortname.len, (int)text(e.shortname).size()) << n;
    EXPECT_EQ(e.longname.len, (int)text(e.longname).size()) << n;
    EXPECT_EQ(e.label.len, (int)text(e.label).size()) << n;
    EXPECT_EQ(e.iana.len, (int)text(e.iana).size()) << n;
    EXPECT_EQ(e.ccsid.len, (int)text(e.ccsid).size()) << n;
    if (!odd.count(n)) {
      EXPECT_EQ(e.java.len, (int)text(e.java).size()) << n;
      EXPECT_EQ(e.wincp.len, (int)text(e.wincp).size()) << n;
    }
  }
}

// Expected values of one row. A short attr list is filled up with zeros, so {1} stands for 1 and
// seven zero bytes, and the memcmp covers all 8.
struct numeric_case { int row, width, flags, blank, subst; uint8_t attr[8]; };
TEST(EncodingTable, NumericColumns) {
  const numeric_case cases[] = {
      {0, 0, 0, 0x20, 0x1A, {1}},           {29, 0, 1, 0x20, 0x1A, {1}},       {97, 0, 8, 0x40, 0x3F, {1}},
      {94, 0, 0, 0x20, 0x1A, {1}},          {107, 0, 0, 0x40, 0x3F, {1}},      {204, 0, 9, 0, 0, {1}},
      {207, 0, 0, 0, 0, {1}},               {171, 0, 1, 0x20, 0x1A, {1}},      {203, 0, 8, 0x40, 0x3F, {1}},
      {129, 3, 8, 0x40, 0x3F, {2, 1, 0x0F, 0, 0, 0x0E, 0, 0}},
      {167, 3, 1, 0x20, 0x1A, {4, 1, 0x0F, 0, 0, 0x0E, 0, 0}},
      {131, 3, 8, 0x40, 0x3F, {2, 1, 0x29, 0, 0, 0x28, 0, 0}},
      {132, 3, 8, 0x40, 0x3F, {2, 2, 0x0A, 0x41, 0, 0x0A, 0x42, 0}},
      {155, 3, 8, 0x40, 0x3F, {2, 2, 0x3F, 0x76, 0, 0x3F, 0x75, 0}},
      {158, 3, 1, 0x40, 0x3F, {2, 3, 0x1B, 0x28, 0x4A, 0x1B, 0x24, 0x42}},
      {136, 4, 1, 0x20, 0x1A, {2}},         {14, 4, 1, 0x40, 0x3F, {2}},       {205, 4, 1, 0x20, 0x1A, {4}},
      {20, 4, 1, 0x20, 0xEFBFBD, {4}},      {19, 4, 0, 0x20, 0xFFFD, {2}},     {161, 4, 0, 0x40, 0x3F, {3}},
      {162, 4, 0, 0x20, 0x1A, {3}},         {25, 1, 0, 0x20, 0xFFFD, {2}},     {27, 2, 0, 0x20, 0xFFFD, {4}},
  };
  for (auto &c : cases) {
    const WZTX_EINFO &e = wztx_einfo[c.row];
    EXPECT_EQ(e.widthclass, c.width) << c.row;
    EXPECT_EQ(e.flags, c.flags) << c.row;
    EXPECT_EQ(e.blank, c.blank) << c.row;
    EXPECT_EQ(e.subst, c.subst) << c.row;
    EXPECT_EQ(memcmp(e.attr, c.attr, 8), 0) << c.row;
  }
  // The constant table never carries the start-up flag 0x2.
  for (int32_t n = 0; n < WZTX_NENC; n++) EXPECT_EQ(wztx_einfo[n].flags & WZTX_FUNIC, 0) << n;
}

// A null pointer means that the column is not checked, while "" means that it must be empty: row
// 115 must have an empty ccsid, and its win column is left open.
struct telling_case { int row; const char *shortn, *longn, *label, *kernel, *desc, *iana, *java, *ccsid, *win; };
TEST(EncodingTable, TellingRows) {
  const telling_case cases[] = {
      {20, "utf8", "utf-8", "Unicode (UTF-8)", nullptr, "Unicode (UTF-8)", "utf-8", "UTF8", "1208", "65001"},
      {24, "unic", "unicode", "Unicode (UTF-16BE)", "U_B_UNICODE_CE", nullptr, "UTF-16BE", "UnicodeBigUnmarked", "1200", "1200"},
      {25, "unic", "unicode", "Unicode (UTF-16LE)", "U_L_UNICODE_CE", nullptr, "UTF-16LE", "UnicodeLittleUnmarked", "1200", "1200"},
      {26, "ucs4", "utf-32", "Unicode (UTF-32)", nullptr, nullptr, "UTF-32BE", nullptr, nullptr, "12001"},
      {27, "ucs4", "utf-32", "Unicode (UTF-32)", nullptr, nullptr, "UTF-32LE", nullptr, nullptr, "12000"},
      {28, "ansi", "us-ascii", "ASCII (ANSI)", nullptr, "7-bit ASCII", "us-ascii", "ASCII", "367", "20127"},
      {29, "lat1", "latin1", "Western (ISO)", "U_LATIN1_CE", "ISO 8859/1-latin1", "iso-8859-1", "ISO8859_1", "819", "28591"},
      {62, "wlt1", "wlatin1", "Western (Windows)", nullptr, "Win cp1252-latin1", "windows-1252", "Cp1252", "1252", "1252"},
      {97, "elat", "ebcdic1047", "Western (EBCDIC)", nullptr, "EBCDIC cp1047-lat1", nullptr, "Cp1047", "1047", "1047"},
      {110, "eol1", "open_ed-1047", "Western (OpenEdition)", nullptr, "OE EBCDIC 1047-lt1", nullptr, nullptr, "1047", "1047"},
      {115, "qlt1", "qellatin1", "Western (QEL-Windows)", "U_QELLATIN1_CE", "QEL OEM Latin1", nullptr, nullptr, "", nullptr},
      {116, "qlt2", "qellatin2", "Central Europe (QEL-Windows)", nullptr, "QEL OEM Latin2", nullptr, nullptr, nullptr, nullptr},
      {170, "qelt", "qel1047", "Western (QEL-EBCDIC)", "U_QEL1047_CE", "QEL OEM Mainframe", nullptr, nullptr, nullptr, nullptr},
      {203, "eany", "ebcdic-any", "Any EBCDIC encoding", "U_EBCDICANY_CE", nullptr, nullptr, nullptr, nullptr, nullptr},
      {204, "any", "any", "Any encoding", "U_ANY_CE", nullptr, nullptr, nullptr, nullptr, nullptr},
      {205, "gbke", "gb18030", "Simplified Chinese (GB18030)", nullptr, nullptr, "gb18030", nullptr, "1392", "54936"},
      {206, "939e", "ibm-939e", "Japanese (IBM-939E)", nullptr, "Japanese - IBM-939E(Cp0300+Cp1027)", nullptr, "Cp939", "939", nullptr},
      {122, "ypc ", "ibm-950", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {207, "", "MAXSYM", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
      {0, "    ", "", "", "", "", "", "", "", ""},
      {1, "", "", "", "", "", "", "", "", ""},
  };
  for (auto &c : cases) {
    const WZTX_EINFO &e = wztx_einfo[c.row];
    auto check = [&](const char *want, const std::string &have, const char *what) {
      if (want) {
        EXPECT_EQ(have, want) << c.row << " " << what;
      }
    };
    check(c.shortn, text(e.shortname), "short");
    check(c.longn, text(e.longname), "long");
    check(c.label, text(e.label), "label");
    check(c.kernel, text(e.kernelname), "kernel");
    check(c.desc, text(e.desc), "desc");
    check(c.iana, text(e.iana), "iana");
    check(c.java, text(e.java), "java");
    check(c.ccsid, text(e.ccsid), "ccsid");
    check(c.win, text(e.wincp), "win");
  }
}

// Short names are unique but for the three pairs the table shares; the
// CCSID texts that make wztxsam answer -2 are there.
TEST(EncodingTable, SharedShortNamesAndCcsids) {
  // The lower row comes first in each pair, as b runs upwards from a + 1; a reversed pair would
  // never be found.
  std::set<std::pair<int, int>> shared = {{24, 25}, {26, 27}, {169, 172}};
  for (int a = 1; a < WZTX_NENC; a++)
    for (int b = a + 1; b < WZTX_NENC; b++) {
      const auto &x = wztx_einfo[a].shortname, &y = wztx_einfo[b].shortname;
      // Rows without a short name do not count as equal to each other, and the lengths are
      // compared before the bytes.
      bool same = x.len && x.len == y.len && memcmp(x.t, y.t, x.len) == 0;
      EXPECT_EQ(same, shared.count({a, b}) == 1) << a << " " << b;
    }
  EXPECT_EQ(text(wztx_einfo[78].ccsid), "37");
  EXPECT_EQ(text(wztx_einfo[173].ccsid), "37");
  EXPECT_NE(text(wztx_einfo[29].ccsid), text(wztx_einfo[30].ccsid));
}

struct name_case { const char *name; int32_t len; int32_t number; };
// Case and trailing blanks are ignored, and short and long names both work, but a part of a name
// does not. Where rows share a short name the lowest number wins (unic is 24, ziso is 169); 172 is
// reached by its longer name. The answer for nothing found is 0, and an empty name, a negative
// length and a null name give it too.
TEST(EncodingTable, LookUpByName) {
  const name_case cases[] = {
      {"lat1", 4, 29},   {"LAT1", 4, 29},    {"latin1", 6, 29}, {"Latin1  ", 8, 29}, {"unic", 4, 24},
      {"ucs4", 4, 26},   {"ziso", 4, 169},   {"iso2022cncns", 12, 172}, {"ypc", 3, 122}, {"ypc ", 4, 122},
      {"any", 3, 204},   {"MAXSYM", 6, 207}, {"utf-16", 6, 19}, {"elat", 4, 97}, {"user", 4, 171},
      {"lat1@euro", 9, 0}, {"lat", 3, 0},    {"", 0, 0},        {"    ", 4, 0},    {"lat1", -1, 0},
  };
  for (auto &c : cases) EXPECT_EQ(vztxenum(nullptr, c.name, c.len), c.number) << c.name;
  EXPECT_EQ(vztxenum(nullptr, nullptr, 4), 0);
  EXPECT_EQ(vztxerow(nullptr, 29), &wztx_einfo[29]);
  // Numbers run from 0 to 207, so 208 and -1 are the first ones outside.
  EXPECT_EQ(vztxerow(nullptr, 208), nullptr);
  EXPECT_EQ(vztxerow(nullptr, -1), nullptr);
  // A copy is searched, not the constant table.
  static WZTX_EINFO copy[WZTX_NENC];
  memcpy(copy, wztx_einfo, sizeof copy);
  memcpy(copy[30].shortname.t, "xxxx", 4);
  EXPECT_EQ(vztxenum(copy, "xxxx", 4), 30);
  EXPECT_EQ(vztxenum(nullptr, "xxxx", 4), 0);
  EXPECT_EQ(vztxerow(copy, 30), &copy[30]);
}

TEST(GroupTable, RowsAndSlots) {
  // Group numbers in the order of the rows. The table is not sorted by number, so a group has to
  // be searched for, not indexed.
  const int order[] = {1, 38, 36, 10, 35, 9, 34, 33, 39, 37, 43, 20, 18, 16, 23,
                       25, 22, 21, 6, 41, 28, 29, 31, 32, 44, 14, 42, 3, 5};
  static_assert(sizeof order / sizeof order[0] == WZTX_NGROUPS);
  for (int i = 0; i < WZTX_NGROUPS; i++) {
    EXPECT_EQ(wztx_wu_plat[i][0], order[i]);
    EXPECT_EQ(wztx_wu_plat[i][1 + 10], 20) << order[i];  // family 10 is UTF-8 in every group
    for (int k = 0; k < WZTX_NFAMILY; k++) {
      // Column 0 is the group number, so host family k is column 1 + k.
      int32_t e = wztx_wu_plat[i][1 + k];
      EXPECT_TRUE(e >= 0 && e < WZTX_NENC);
    }
  }
  // The whole row of group 38: column 9, family 8, is 30, the Latin-2 encoding, and the two zeros
  // at the end are families 12 and 13, which have none.
  const int32_t latin2[] = {38, 30, 90, 90, 104, 30, 74, 60, 43, 30, 30, 20, 43, 0, 0};
  EXPECT_EQ(memcmp(wztx_wu_plat[1], latin2, sizeof latin2), 0);
  // Every group number an encoding row carries is a defined group.
  const std::set<int> groups = {0, 1, 2, 3, 5, 6, 9, 10, 14, 16, 18, 20, 21, 22, 23, 25, 28, 29,
                                31, 32, 33, 34, 35, 36, 37, 38, 39, 41, 42, 43};
  for (int n = 0; n < WZTX_NENC; n++) EXPECT_TRUE(groups.count(wztx_einfo[n].group)) << n;
  for (int n = 183; n <= 200; n++) EXPECT_TRUE(wztx_einfo[n].group != 1 && wztx_einfo[n].group != 0) << n;
  EXPECT_EQ(wztx_einfo[184].group, 20);
  EXPECT_EQ(wztx_einfo[193].group, 20);
}

std::string slotname(const WZTX_LSLOT &s, int i) { return std::string(s.names[i], strnlen(s.names[i], 5)); }

TEST(LocaleTable, RecordsInOrderWithWellFormedSlots) {
  for (int i = 0; i < WZTX_NLOCREC; i++) {
    const WZTX_LOC &r = wztx_loc2encode[i];
    // Record 0 is the default, locale -1, so locale n is at index n + 1 and the 93 records end
    // with locale 91.
    EXPECT_EQ(r.locale, i - 1);
    for (int k = 0; k < WZTX_NFAMILY; k++) {
      const WZTX_LSLOT &s = r.slot[k];
      EXPECT_EQ(s.slot, k);
      // Names have at most 4 characters, which leaves room for the NUL in their 5 bytes.
      for (int j = 0; j < 3; j++) EXPECT_LT(strnlen(s.names[j], 5), 5u) << i << " " << k;
      EXPECT_EQ(s.filler, 0);
      EXPECT_TRUE(s.encoding >= 0 && s.encoding < WZTX_NENC);
      // The primary name is the slot's encoding (slot 10: UTF-8 under the
      // host's name, as the default record has it).
      if (s.encoding && k != 10) {
        const WZTX_EINFO &e = wztx_einfo[s.encoding];
        EXPECT_EQ(slotname(s, 0), std::string(e.shortname.t, e.shortname.len)) << i << " " << k;
      }
      // An empty slot has encoding 0 and one blank as its name, not an empty string.
      if (!s.encoding) {
        EXPECT_EQ(slotname(s, 0), " ") << i << " " << k;
      }
    }
    EXPECT_EQ(r.slot[10].encoding, WZTX_UTF8) << i;
    for (int k : {1, 2, 3})
      if (r.slot[k].encoding) {
        // Slots 1 to 3 may be empty but otherwise hold EBCDIC encodings. Session set-up relies on
        // this for slot 1, which supplies the transport encoding of a single-byte session.
        EXPECT_TRUE(wztx_einfo[r.slot[k].encoding].flags & WZTX_FEBCDIC) << i;
      }
    // Date order and unit are taken as 3 and 2 characters without relying on a NUL; the paper name
    // brings its own length.
    std::string d(r.dateorder, 3), p(r.paper, r.paperlen), u(r.unit, 2);
    EXPECT_TRUE(d == "MDY" || d == "DMY" || d == "YMD" || d == "YDM") << i;
    EXPECT_TRUE(p == "Letter" || p == "A4") << i;
    EXPECT_TRUE(u == "In" || u == "Cm") << i;
    EXPECT_EQ(r.language.len, (int)strnlen(r.language.t, 32)) << i;
    EXPECT_GT(r.language.len, 0) << i;
  }
}

// A slot's euro character is the code of U+20AC in its encoding, else
// that of the letter E (0x45 ASCII-based, 0xC5 EBCDIC-based); the default
// record's given values stay.
TEST(LocaleTable, EuroCharacters) {
  for (int i = 1; i < WZTX_NLOCREC; i++)
    for (int k = 0; k < WZTX_NFAMILY; k++) {
      const WZTX_LSLOT &s = wztx_loc2encode[i].slot[k];
      if (!s.encoding) {
        EXPECT_EQ(s.euro, 0);
        continue;
      }
      // A negative code means that the encoding has no euro sign. Encoding 60 has one at 0x80 and
      // the slot takes it; Latin-2, 30, has none and is ASCII-based, so its slot gets 0x45.
      int32_t code = vztx_ucode(u2e_cei[s.encoding], 0x20AC);
      int32_t want = code >= 0 ? code : (wztx_einfo[s.encoding].flags & WZTX_FEBCDIC) ? 0xC5 : 0x45;
      // The subtraction binds before the shift, so the message shows the locale number, not the
      // record's index.
      EXPECT_EQ(s.euro, want) << i - 1 << " slot " << k;
    }
}

// Every derived record's encodings are one row of the group table; the
// given records keep what they were given.
TEST(LocaleTable, DerivedRecordsFollowTheGroupTable) {
  for (int i = 1; i < WZTX_NLOCREC; i++) {
    const WZTX_LOC &r = wztx_loc2encode[i];
    if (r.locale == 53) continue;  // slot 6 given
    bool found = false;
    for (int g = 0; g < WZTX_NGROUPS && !found; g++) {
      bool all = true;
      // All 14 slots have to agree with the same group row; a record that mixed slots of two
      // groups would fail even if each encoding occurred somewhere in the table.
      for (int k = 0; k < WZTX_NFAMILY; k++) all &= r.slot[k].encoding == wztx_wu_plat[g][1 + k];
      found = all;
    }
    EXPECT_TRUE(found) << r.locale;
  }
}

// A euro of -1 means that the value is not compared, and a name of one blank is an alternative
// that is absent.
struct slot_case { int32_t locale; int k; const char *n0, *n1, *n2; int32_t enc, euro; };
TEST(LocaleTable, GivenRecords) {
  const slot_case cases[] = {
      {-1, 0, "lat1", " ", " ", 29, 0x45},     {-1, 1, "elat", "e037", "e924", 97, 0xC5},
      {-1, 3, "eol1", "e037", "e924", 110, 0xC5}, {-1, 5, "arom", " ", " ", 69, 0x45},
      {-1, 6, "wlt1", "p850", "p437", 62, 0x80}, {-1, 7, "p437", "p850", " ", 41, 0x45},
      {-1, 10, "lat1", "utf8", "wlt1", 20, 0x45}, {-1, 12, "jhit", "jhtq", "jhkq", 132, 0xC4},
      {-1, 13, "jfuj", " ", " ", 131, 0xC4},
      {53, 8, "jeuc", "sjis", " ", 134, -1},     {53, 6, "j932", "sjis", " ", 136, -1},
      {14, 8, "zeuc", "zwin", " ", 125, -1},     {61, 6, "wlt2", "p852", " ", 60, 0x80},
      {61, 12, " ", " ", " ", 0, -1},           {61, 13, " ", " ", " ", 0, -1},
  };
  for (auto &c : cases) {
    const WZTX_LOC *r = vztxlrec(nullptr, c.locale);
    ASSERT_NE(r, nullptr);
    const WZTX_LSLOT &s = r->slot[c.k];
    EXPECT_EQ(slotname(s, 0), c.n0) << c.locale << " " << c.k;
    EXPECT_EQ(slotname(s, 1), c.n1) << c.locale << " " << c.k;
    EXPECT_EQ(slotname(s, 2), c.n2) << c.locale << " " << c.k;
    EXPECT_EQ(s.encoding, c.enc) << c.locale << " " << c.k;
    if (c.euro >= 0) {
      EXPECT_EQ(s.euro, c.euro) << c.locale << " " << c.k;
    }
  }
  // A null pointer leaves that fact unchecked: locale 14 is listed for its language text alone.
  struct facts { int32_t locale; const char *lang, *date, *paper, *unit; };
  const facts fs[] = {{-1, "English", "MDY", "Letter", "In"}, {53, "Japanese", "YMD", "A4", "Cm"},
                      {14, "Locale", nullptr, nullptr, nullptr}, {61, "English", nullptr, nullptr, nullptr},
                      {34, nullptr, "MDY", "Letter", "In"}, {43, "German", "DMY", "A4", "Cm"},
                      {41, "Swiss_French", "DMY", "A4", "Cm"}};
  for (auto &f : fs) {
    const WZTX_LOC *r = vztxlrec(nullptr, f.locale);
    ASSERT_NE(r, nullptr);
    if (f.lang) {
      EXPECT_EQ(std::string(r->language.t, r->language.len), f.lang) << f.locale;
    }
    if (f.date) {
      EXPECT_EQ(std::string(r->dateorder, 3), f.date) << f.locale;
    }
    if (f.paper) {
      EXPECT_EQ(std::string(r->paper, r->paperlen), f.paper) << f.locale;
    }
    if (f.unit) {
      EXPECT_EQ(std::string(r->unit, 2), f.unit) << f.locale;
    }
  }
  // One past the last locale and one before the default.
  EXPECT_EQ(vztxlrec(nullptr, 92), nullptr);
  EXPECT_EQ(vztxlrec(nullptr, -2), nullptr);
}

// The table facts the session-encoding setting relies on.
TEST(LocaleTable, FactsTheSessionSettingReadsFromTheTables) {
  // "lat1" on this host: the first record naming it in slot 8 gives the
  // partner wlt1 (62), so TRANTAB becomes "(lat1wlt1, wlt1lat1, ...)".
  const WZTX_LOC *first = nullptr;
  // The order of the records matters: an earlier one that names lat1 beside another partner in
  // slot 6 would change the result.
  for (int i = 0; i < WZTX_NLOCREC && !first; i++)
    for (int j = 0; j < 3; j++)
      if (slotname(wztx_loc2encode[i].slot[WZTX_HOSTFAMILY], j) == "lat1") first = &wztx_loc2encode[i];
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(slotname(first->slot[6], 0), "wlt1");
  EXPECT_EQ(first->slot[6].encoding, 62);
  // No record names e924 or eoar as the host's primary encoding, so their
  // sessions take the fall-back euro characters 0x9F and 0xFA.
  for (int i = 0; i < WZTX_NLOCREC; i++) {
    // Only the primary name counts; either name as an alternative in this slot would be no
    // failure.
    std::string p = slotname(wztx_loc2encode[i].slot[WZTX_HOSTFAMILY], 0);
    EXPECT_NE(p, "e924");
    EXPECT_NE(p, "eoar");
  }
  // Locale 34 (en_US) exists, and its transport encoding (slot 1) is EBCDIC.
  const WZTX_LOC *us = vztxlrec(nullptr, 34);
  ASSERT_NE(us, nullptr);
  // The session tests see the effect of this choice as 'A' going to 0xC1 for transport.
  EXPECT_TRUE(wztx_einfo[us->slot[1].encoding].flags & WZTX_FEBCDIC);
}

TEST(TableDescriptor, AddressesAndSizes) {
  EXPECT_EQ(vztx_encodings_tables.einfo.addr, wztx_einfo);
  EXPECT_EQ(vztx_encodings_tables.einfo.size, (int32_t)sizeof wztx_einfo);
  EXPECT_EQ(vztx_encodings_tables.loc2encode.addr, wztx_loc2encode);
  // Written out in numbers to pin the layout: 93 records of 456 bytes make 42408, and 29 rows of
  // 15 four-byte columns make 1740 below. A field added to a record shows up here.
  EXPECT_EQ(vztx_encodings_tables.loc2encode.size, 93 * 456);
  EXPECT_EQ(vztx_encodings_tables.wu_plat.addr, wztx_wu_plat);
  EXPECT_EQ(vztx_encodings_tables.wu_plat.size, 29 * 15 * 4);
  // The block holds a copy of each.
  EXPECT_EQ(sizeof(WZTXGCB::einfo), sizeof wztx_einfo);
  EXPECT_EQ(sizeof(WZTXGCB::loc2encode), sizeof wztx_loc2encode);
  EXPECT_EQ(sizeof(WZTXGCB::wu_plat), sizeof wztx_wu_plat);
}

}  // namespace
