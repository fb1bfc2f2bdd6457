// Code-page tables: every page glibc iconv knows differs from iconv only by
// the changes its line of pages.txt lists; every reverse table is the
// inverse of its forward table; the values the tables are known by.
#include <gtest/gtest.h>
#include <iconv.h>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>
#include "util.h"
#include "cptables.h"

namespace {

struct page_line {
  int row;
  std::string name, kind, src;
  std::vector<std::string> changes;
};

std::vector<page_line> read_pages() {
  std::ifstream in(QEL_CODEPAGES_DIR "/pages.txt");
  std::vector<page_line> out;
  std::string line;
  while (std::getline(in, line)) {
    line = line.substr(0, line.find('#'));
    std::istringstream ls(line);
    page_line p;
    if (!(ls >> p.row >> p.name >> p.kind)) continue;
    ls >> p.src;
    for (std::string c; ls >> c;) p.changes.push_back(c);
    out.push_back(p);
  }
  return out;
}

// One byte through iconv to UTF-32BE, reset before and flushed after:
// the code points it gives (empty when it gives none).
std::vector<uint32_t> iconv_byte(iconv_t cd, unsigned b) {
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char in = (char)b, out[64];
  char *ip = &in, *op = out;
  size_t il = 1, ol = sizeof out;
  if (iconv(cd, &ip, &il, &op, &ol) == (size_t)-1 || il) return {};
  if (iconv(cd, nullptr, nullptr, &op, &ol) == (size_t)-1) return {};
  std::vector<uint32_t> cps;
  for (char *p = out; p + 4 <= op; p += 4)
    cps.push_back((uint32_t)(uint8_t)p[0] << 24 | (uint8_t)p[1] << 16 | (uint8_t)p[2] << 8 | (uint8_t)p[3]);
  return cps;
}

// The forward table that iconv and the listed changes give, or empty when
// this iconv does not know the page.
std::vector<uint32_t> expected_forward(const page_line &p) {
  iconv_t cd = iconv_open("UTF-32BE", p.src.c_str());
  if (cd == (iconv_t)-1) return {};
  std::vector<uint32_t> f(256);
  bool first = false;
  for (auto &c : p.changes) first |= c == "first";
  for (unsigned b = 0; b < 256; b++) {
    auto cps = iconv_byte(cd, b);
    f[b] = cps.empty() || (cps.size() > 1 && !first) ? 0xFFFFFFFF : cps[0];
  }
  iconv_close(cd);
  static const std::map<uint32_t, uint32_t> latin9 = {{0xA4, 0x20AC}, {0xA6, 0x160}, {0xA8, 0x161}, {0xB4, 0x17D},
                                                      {0xB8, 0x17E},  {0xBC, 0x152}, {0xBD, 0x153}, {0xBE, 0x178}};
  for (auto &c : p.changes) {
    if (c == "latin9") {
      for (auto &u : f)
        if (latin9.count(u)) u = latin9.at(u);
      continue;
    }
    std::string s = c;
    bool free_only = s.rfind("free:", 0) == 0;
    if (free_only) s = s.substr(5);
    size_t eq = s.find('=');
    if (eq == std::string::npos || s.find(':') != std::string::npos) continue;  // reverse rules
    std::string range = s.substr(0, eq), val = s.substr(eq + 1);
    unsigned lo = std::stoul(range.substr(0, 2), nullptr, 16);
    unsigned hi = range.size() > 2 ? std::stoul(range.substr(3), nullptr, 16) : lo;
    for (unsigned b = lo; b <= hi; b++) {
      if (free_only && f[b] != 0xFFFFFFFF && f[b] != 0xFFFD) continue;
      f[b] = val == "same" ? b : std::stoul(val, nullptr, 16) + (b - lo);
    }
  }
  for (auto &u : f)
    if (u == 0xFFFFFFFF) u = 0xFFFD;
  return f;
}

TEST(CodePages, EveryPageIconvKnowsDiffersOnlyByItsListedChanges) {
  auto pages = read_pages();
  ASSERT_GT(pages.size(), 100u);
  int checked = 0;
  for (auto &p : pages) {
    if (p.kind != "iconv") continue;
    auto want = expected_forward(p);
    if (want.empty()) {
      ADD_FAILURE() << "iconv does not know " << p.src;
      continue;
    }
    const uint16_t *have = e2u_cei[p.row];
    ASSERT_NE(have, nullptr) << p.name;
    for (unsigned b = 0; b < 256; b++)
      EXPECT_EQ(have[b], want[b]) << p.name << " code " << std::hex << b;
    checked++;
  }
  EXPECT_GE(checked, 100);
}

// Independently of pages.txt's changes: the positions where a committed
// page differs from what iconv gives are among those the published
// differences name (ranges of codes; "free" ranges count only where iconv
// gives no character).
struct allowed_case { const char *name, *codes, *free; };
const allowed_case k_allowed[] = {
    {"ansi", "80-FF", ""},
    {"grek", "A1 A2 A4 A5 AA AE D2 FF", ""},
    {"hebr", "AF FD FE", ""},
    {"p437", "1A 1C 7F E6", ""},
    {"p857", "D5 E7 F2", ""},
    {"p864", "9B 9C 9F A6 A7 FF", ""},
    {"p869", "80-85 87 93 94", ""},
    {"p874", "A0 DB-DE FC-FF", "81-84 86-90 98-9F"},
    {"wlt2", "", "80-9F"}, {"wcyr", "", "80-9F"}, {"wlt1", "", "80-9F"}, {"wtur", "", "80-9F"},
    {"wara", "", "80-9F"},
    {"wgrk", "AA D2 FF", "80-9F"},
    {"wheb", "CA D9-DF FB FC FF", "80-9F"},
    {"wbal", "A1 A5", "80-9F"},
    {"wvie", "CC EC", "80-9F"},
    {"arom", "DB", ""}, {"aice", "DB", ""}, {"aukr", "FF", ""},
    {"rom8", "60 A9 F6 FC FF", ""},
    {"e273", "BC", ""}, {"e875", "DC E1 EC ED FC FD", ""}, {"e424", "78 B3", ""},
    // Each of 1141-1148 equals its base page but for the euro sign: where
    // glibc's page differs from its base beyond it, the base wins.
    {"e141", "BC", ""}, {"e143", "71 E0", ""}, {"e146", "A1", ""},
    {"qlt1", "82-89 8A-8C 91-9C 9F", ""},
    {"qlt2", "7F 80 81 83 86-88 90 98 B6 F7", "80-9F"},
};

std::vector<bool> code_set(const char *ranges) {
  std::vector<bool> set(256);
  std::istringstream in(ranges);
  for (std::string t; in >> t;) {
    unsigned lo = std::stoul(t.substr(0, 2), nullptr, 16), hi = t.size() > 2 ? std::stoul(t.substr(3), nullptr, 16) : lo;
    for (unsigned b = lo; b <= hi; b++) set[b] = true;
  }
  return set;
}

TEST(CodePages, DifferencesFromIconvAreThePublishedOnes) {
  std::map<std::string, const allowed_case *> allowed;
  for (auto &a : k_allowed) allowed[a.name] = &a;
  for (auto &p : read_pages()) {
    if (p.kind != "iconv") continue;
    // The OpenEdition pages are their base page with the line ends swapped.
    std::string name = p.name;
    std::vector<bool> ok(256), freeok(256);
    bool oe = name.size() == 4 && name.compare(0, 2, "eo") == 0;
    if (oe) ok[0x15] = ok[0x25] = true;
    if (name == "eol2") ok[0x58] = true;
    static const std::map<std::string, std::string> base = {
        {"eoiw", "e424"}, {"eoel", "e875"}, {"eolt", "e924"}, {"eode", "e273"}, {"eo41", "e141"},
        {"eo43", "e143"}, {"eo46", "e146"}};
    std::string key = base.count(name) ? base.at(name) : name;
    if (allowed.count(key)) {
      auto a = code_set(allowed[key]->codes), f = code_set(allowed[key]->free);
      for (int b = 0; b < 256; b++) ok[b] = ok[b] || a[b], freeok[b] = f[b];
    }
    iconv_t cd = iconv_open("UTF-32BE", p.src.c_str());
    ASSERT_NE(cd, (iconv_t)-1) << p.src;
    for (unsigned b = 0; b < 256; b++) {
      auto cps = iconv_byte(cd, b);
      uint32_t raw = cps.size() == 1 ? cps[0] : 0xFFFD;
      if (e2u_cei[p.row][b] == raw) continue;
      // IBM 924: where IBM 1047 holds a value that ISO 8859-15 replaced.
      static const std::set<uint32_t> replaced = {0xA4, 0xA6, 0xA8, 0xB4, 0xB8, 0xBC, 0xBD, 0xBE};
      if (key == "e924" && replaced.count(raw)) continue;
      EXPECT_TRUE(ok[b] || (freeok[b] && cps.empty())) << p.name << " differs from " << p.src << " at " << std::hex << b;
    }
    iconv_close(cd);
  }
}

// Which rows have tables: forward for 28-76, 78-93, 95-106, 108-116, 163,
// 164, 170, 173-203 less IBM 425 (201, 202, no source); reverse the same
// less 74.
TEST(CodePages, RowsWithTables) {
  auto listed = [](int r) {
    return (r >= 28 && r <= 76) || (r >= 78 && r <= 93) || (r >= 95 && r <= 106) || (r >= 108 && r <= 116) ||
           r == 163 || r == 164 || r == 170 || (r >= 173 && r <= 203);
  };
  int nfwd = 0;
  for (int r = 0; r < WZTX_NENC; r++) {
    bool fwd = listed(r) && r != 201 && r != 202;
    EXPECT_EQ(e2u_cei[r] != nullptr, fwd) << r;
    EXPECT_EQ(u2e_cei[r] != nullptr, fwd && r != 74) << r;
    nfwd += fwd;
  }
  EXPECT_EQ(nfwd, 118);
  EXPECT_EQ(e2u_cei[74], aeurunic);
  EXPECT_EQ(e2u_cei[203], e2u_cei[110]);
  EXPECT_EQ(u2e_cei[203], u2e_cei[110]);
}

// Every reverse table (but unicqelt) is the inverse of its forward table:
// every value with a code goes back to a code with that value, and every
// code whose value has a code is that code or loses to the main position.
TEST(CodePages, ReverseTablesInvertForwardTables) {
  for (int r = 0; r < WZTX_NENC; r++) {
    const uint16_t *f = e2u_cei[r];
    const uint8_t *const *rv = u2e_cei[r];
    if (!f || !rv || r == 170) continue;
    for (unsigned b = 0; b < 256; b++) {
      uint16_t u = f[b];
      int32_t c = vztx_ucode(rv, u);
      if (u == WZTX_NOCHAR) {
        EXPECT_EQ(c, -1) << r << " " << b;
        continue;
      }
      if (b == 0 && u != 0) continue;
      ASSERT_GE(c, 0) << "row " << r << " code " << b;
      EXPECT_EQ(f[c], u) << "row " << r << " code " << b;
    }
    // Nothing in the reverse table that the forward table does not give.
    for (unsigned hi = 0; hi < 256; hi++) {
      if (!rv[hi]) continue;
      for (unsigned lo = 0; lo < 256; lo++) {
        uint8_t c = rv[hi][lo];
        if (c || (hi == 0 && lo == 0)) {
          EXPECT_EQ(f[c], hi << 8 | lo) << r;
        }
      }
    }
  }
}

// Forward and reverse values the tables are known by, one table of cases.
struct fwd_case { int row; unsigned code; uint16_t value; };
TEST(CodePages, TellingForwardValues) {
  const fwd_case cases[] = {
      {62, 0x80, 0x20AC}, {62, 0x81, 0x0081},                    // wlt1
      {110, 0x15, 0x000A}, {97, 0x15, 0x0085},                   // eol1, elat
      {184, 0x9F, 0x20AC}, {79, 0x9F, 0x00A4}, {79, 0xBC, 0x00AF}, // e141, e273
      {185, 0x5A, 0x20AC}, {186, 0x5A, 0x20AC},                  // e142, e143
      {170, 0x64, 0x00B7},                                       // qelt
      {28, 0x80, 0x0080}, {28, 0xFF, 0x00FF},                    // ansi
      {35, 0xA1, 0x02BD}, {35, 0xA4, 0xFFFD},                    // grek, 1987 edition
      {36, 0xAF, 0x203E}, {36, 0xFD, 0xFFFD},                    // hebr
      {41, 0x1A, 0x001C}, {41, 0x7F, 0x001A}, {41, 0xE6, 0x03BC}, // p437
      {50, 0x80, 0x0080}, {51, 0xA0, 0xF850}, {51, 0xDE, 0xF854}, // p869, p874
      {65, 0xD9, 0xF88D}, {65, 0xDF, 0xF893}, {65, 0xCA, 0x05BA}, // wheb
      {68, 0xCC, 0x0340}, {68, 0xEC, 0x0341},                    // wvie
      {71, 0xA0, 0x0020}, {71, 0x20, 0x0020},                    // aheb
      {73, 0x83, 0x0E48}, {73, 0xE8, 0x0E48},                    // atha
      {72, 0x9C, 0x00AD}, {75, 0xBD, 0x2126}, {76, 0xFF, 0x00A4}, // agrk, atur, aukr
      {114, 0x60, 0x2018}, {114, 0xFF, 0xFFFD},                  // rom8
      {115, 0x82, 0x2502}, {116, 0x7F, 0x2502}, {116, 0x8A, 0x0160}, // qlt1, qlt2
      {93, 0x9F, 0x20AC}, {106, 0x9F, 0x20AC}, {106, 0x15, 0x000A}, // e924, eolt
      {104, 0x58, 0x00EC},                                       // eol2
      {87, 0x78, 0x05BE}, {87, 0xB3, 0x05B9},                    // e424
  };
  for (auto &c : cases) {
    ASSERT_NE(e2u_cei[c.row], nullptr) << c.row;
    EXPECT_EQ(e2u_cei[c.row][c.code], c.value) << "row " << c.row << " code " << std::hex << c.code;
  }
}

struct rev_case { int row; uint16_t value; int32_t code; };
TEST(CodePages, TellingReverseValues) {
  const rev_case cases[] = {
      {62, 0x20AC, 0x80}, {62, 0x0081, 0x81},
      {110, 0x000A, 0x15}, {97, 0x000A, 0x25}, {203, 0x000A, 0x15},
      {170, 0x0064, 0x64}, {170, 0x00B7, 0x63},                   // unicqelt is not the inverse
      {71, 0x0020, 0x20}, {71, 0x003F, 0x3F},                     // aheb: ASCII positions win
      {73, 0x0E48, 0xE8},                                         // atha: 0xD1-0xED win
      {29, 0x0000, 0x00}, {29, 0x20AC, -1}, {29, 0xFFFD, -1},
      {36, 0x05D0, 0xE0}, {97, 0x0100, -1},
  };
  for (auto &c : cases) EXPECT_EQ(vztx_ucode(u2e_cei[c.row], c.value), c.code) << "row " << c.row;
  EXPECT_EQ(vztx_ucode(u2e_cei[74], 0x0041), -1);  // alt2: no reverse table
  EXPECT_EQ(vztx_ucode(u2e_cei[29], 0x10000), -1);
}

// The Macintosh Hebrew and Thai pages map several codes to one value.
TEST(CodePages, MacHebrewAndThaiRepeatValues) {
  for (unsigned b = 0xA0; b <= 0xBF; b++)
    if (b != 0xA6 && b != 0xA8 && b != 0xA9) {
      EXPECT_EQ(e2u_cei[71][b], b - 0x80) << std::hex << b;
    }
  for (unsigned b : {0x83u, 0x8Cu, 0x92u, 0x9Cu}) {
    uint16_t u = e2u_cei[73][b];
    EXPECT_GE(u, 0x0E31);
    EXPECT_LE(u, 0x0E4D);
    int32_t c = vztx_ucode(u2e_cei[73], u);
    EXPECT_TRUE(c >= 0xD1 && c <= 0xED) << std::hex << b;
  }
}

TEST(CodePages, EuroPagesEqualTheirBasePagesButForTheEuro) {
  const int pairs[][3] = {{184, 79, 0x9F}, {185, 80, 0x5A}, {186, 81, 0x5A}, {187, 82, 0x9F},
                          {188, 83, 0x9F}, {189, 84, 0x9F}, {190, 85, 0x9F}, {191, 88, 0x9F}};
  for (auto &p : pairs)
    for (unsigned b = 0; b < 256; b++)
      EXPECT_EQ(e2u_cei[p[0]][b], (int)b == p[2] ? 0x20AC : e2u_cei[p[1]][b]) << p[0] << " " << b;
}

// The OpenEdition pages swap line feed and next line against their base.
TEST(CodePages, OpenEditionPagesSwapLineEnds) {
  const int pairs[][2] = {{173, 78}, {174, 79}, {175, 164}, {176, 80}, {177, 81}, {178, 82}, {179, 83},
                          {180, 84}, {181, 85}, {182, 88}, {101, 86}, {102, 87}, {103, 89}, {104, 90},
                          {105, 91}, {106, 93}, {108, 95}, {109, 96}, {110, 97}, {111, 98}, {112, 99},
                          {113, 100}, {192, 183}, {193, 184}, {194, 185}, {195, 186}, {196, 187},
                          {197, 188}, {198, 189}, {199, 190}, {200, 191}};
  for (auto &p : pairs) {
    const uint16_t *oe = e2u_cei[p[0]], *base = e2u_cei[p[1]];
    EXPECT_EQ(base[0x15], 0x0085) << p[1];
    EXPECT_EQ(base[0x25], 0x000A) << p[1];
    for (unsigned b = 0; b < 256; b++) {
      uint16_t want = b == 0x15 ? 0x000A : b == 0x25 ? 0x0085 : base[b];
      if (p[0] == 104 && b == 0x58) want = 0x00EC;
      EXPECT_EQ(oe[b], want) << p[0] << " " << b;
    }
  }
}

TEST(CodePages, ByteTables) {
  for (unsigned b = 0; b < 256; b++) {
    EXPECT_EQ(identity[b], b);
    EXPECT_EQ(full_identity[b], b);
    EXPECT_EQ(ebcdic2ascii[ascii2ebcdic[b]], b);             // inverse pair
    EXPECT_EQ(e2u_cei[110][ascii2ebcdic[b]], b);             // ISO 8859-1 to eol1
  }
  // kte2a after kta2e gives every code back but 0x85, 0xD5 and 0xE5.
  for (unsigned b = 0; b < 256; b++) {
    bool lost = b == 0x85 || b == 0xD5 || b == 0xE5;
    EXPECT_EQ(kte2a[kta2e[b]] == b, !lost) << std::hex << b;
  }
  // kta2e puts ASCII on the EBCDIC 1047 positions.
  for (unsigned b = 0; b < 128; b++) EXPECT_EQ(e2u_cei[97][kta2e[b]], b) << b;
  // 0x4A and 0x6A are never produced; 0x5B and 0xD5 both give 0xAD.
  for (unsigned b = 0; b < 256; b++) EXPECT_TRUE(kta2e[b] != 0x4A && kta2e[b] != 0x6A);
  EXPECT_EQ(kta2e[0x5B], 0xAD);
  EXPECT_EQ(kta2e[0xD5], 0xAD);
  EXPECT_EQ(kte2a[0x15], 0x0A);
  EXPECT_EQ(kte2a[0x25], 0x0A);
}

}  // namespace
