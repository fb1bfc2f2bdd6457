// The session encoding and locale of the transcoding block, the registry
// settings through a fake session layer, and the kernel-side locale list,
// fold and helpers.
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include "../checkpool.h"
#include "util.h"

namespace {

// Drives the transcoding block through its start-up and its session, locale and registry settings,
// then checks the kernel-side names, fold and helpers. The Session fixture installs a zeroed
// global block with a tracking pool, an empty vector and a fresh WZTXGCB, which wztxini then
// fills. Registry reads go through four fake functions that serve a map; a test calls registry()
// to install them and fills g_reg before it calls wztxlreg. The map and the open count are
// globals, so SetUp clears them to keep one test from reaching the next.
std::map<std::string, std::string> g_reg;  // "KEY|NAME" -> value
// The key opened last. reg_read looks values up under it and ignores the handle, so one key can be
// open at a time.
std::string g_key;
int g_regopens = 0;

// A key exists only while some value is stored under it. The bar is part of the comparison, so
// CORE\LSW\INIT matches its own values and not those of a longer key that begins the same.
wrcode reg_open(const char *key, int32_t len, void **h) {
  g_regopens++;
  g_key.assign(key, (size_t)len);
  for (auto &kv : g_reg)
    if (kv.first.compare(0, g_key.size() + 1, g_key + "|") == 0) {
      *h = &g_key;
      return 0;
    }
  return wrcode(0x80001001u);
}
wrcode reg_query(void *, int32_t *size) {
  *size = 8;
  return 0;
}
// Pads the whole room with blanks before copying, and cuts a longer value without an error: "80"
// into a room of 8 gives two digits, six blanks and a length of 2. A missing name leaves the
// buffer and the length alone.
wrcode reg_read(void *, const char *name, int32_t nlen, char *buf, int32_t room, int32_t *vlen) {
  auto it = g_reg.find(g_key + "|" + std::string(name, (size_t)nlen));
  if (it == g_reg.end()) return wrcode(0x80001001u);
  memset(buf, ' ', (size_t)room);
  size_t n = std::min(it->second.size(), (size_t)room);
  memcpy(buf, it->second.data(), n);
  *vlen = (int32_t)n;
  return 0;
}
wrcode reg_close(void *) { return 0; }

class Session : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  word printv[64] = {};
  std::unique_ptr<WZTXGCB> tx{new WZTXGCB()};
  TestPool sys;
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    v_global_gcb_anchor = gcb;
    gcb[GCB_SYSPOOL] = qw(&sys.p);
    gcb[GCB_TXGCB] = qw(tx.get());
    gcb[GCB_PRINTV] = qw(printv);
    wztxini();
    g_reg.clear();
    g_regopens = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(sys.live.empty()) << "a registry buffer was not freed";
    // The block dies with the fixture, so an anchor left on it would dangle in later tests.
    v_global_gcb_anchor = saved;
  }
  void registry() {
    printv[WZTX_PV_REGOPEN] = qw((void *)reg_open);
    printv[WZTX_PV_REGQUERY] = qw((void *)reg_query);
    printv[WZTX_PV_REGREAD] = qw((void *)reg_read);
    printv[WZTX_PV_REGCLOSE] = qw((void *)reg_close);
  }
};

TEST_F(Session, StartUp) {
  EXPECT_EQ(tx->session, 29);
  EXPECT_EQ(tx->sessionkw, 29);
  EXPECT_EQ(tx->compiler, 28);
  EXPECT_EQ(tx->kernelenc, 27);
  EXPECT_EQ(tx->locale, 34);
  EXPECT_EQ(tx->hostfamily, 8);
  EXPECT_EQ(tx->compatind, 2);
  EXPECT_EQ(tx->euro, 'E');
  EXPECT_EQ(0, memcmp(tx->sessionname, "lat1", 4));
  EXPECT_EQ(0, memcmp(tx->dateorder, "MDY", 3));
  // The constant table has this flag nowhere; start-up sets it in the block's copy for UTF-16BE
  // and UTF-32BE (24 and 26) but not for UTF-16LE (25).
  EXPECT_EQ(tx->einfo[24].flags & WZTX_FUNIC, WZTX_FUNIC);
  EXPECT_EQ(tx->einfo[25].flags & WZTX_FUNIC, 0);
  EXPECT_EQ(tx->einfo[26].flags & WZTX_FUNIC, WZTX_FUNIC);
  EXPECT_EQ(0, memcmp(tx->ascii2session, identity, 256));
  EXPECT_EQ(tx->cachesize, 15);
}

TEST_F(Session, EuroCharacterOfTheSessionEncoding) {
  struct Case { int32_t e; uint8_t euro; } cases[] = {
      {93, 0x9F},   // e924: no locale slot of this family names it
      {106, 0x9F},  // eolt
      {86, 0xFA},   // e420
      {101, 0xFA},  // eoar
      {29, 0x45},   // lat1: the default record's slot 8, "E"
      {40, 0xA4},   // lat9: the euro sign of ISO 8859-15
  };
  for (const Case &c : cases) {
    wztxsss(nullptr, c.e);
    EXPECT_EQ((uint8_t)tx->euro, c.euro) << c.e;
    EXPECT_EQ(tx->session, c.e);
    EXPECT_EQ(tx->session3, c.e);
  }
}

TEST_F(Session, TablesOfASingleByteSession) {
  wztxsss(nullptr, 30);  // Latin-2
  EXPECT_EQ(tx->identityflag, 0);
  EXPECT_EQ(tx->ascii2session['A'], 'A');
  EXPECT_EQ(tx->ascii2session[0xA1], 0x1A) << "ASCII has no 0xA1: the substitution";
  EXPECT_EQ(0, memcmp(tx->sessionname, "lat2", 4));
  // Transport: the locale's slot-1 encoding (the default locale 34: IBM 1047).
  EXPECT_EQ(tx->totransport['A'], 0xC1);
  EXPECT_EQ(tx->fromtransport[0xC1], 'A');
  wztxsss(nullptr, 20);  // UTF-8: identity, the transport of "any EBCDIC"
  EXPECT_EQ(tx->identityflag, 1);
  EXPECT_EQ(0, memcmp(tx->ascii2session, identity, 256));
  wztxsss(nullptr, 134);  // EUC-JP: the double-byte transport pair
  EXPECT_EQ(0, memcmp(tx->totransport, kta2e, 256));
}

TEST_F(Session, CompatibilityFlagMakesSessionAndExternalAscii) {
  // Latin-2 comes first so that the session kept below (30) can be told from the start-up value
  // 29. Number 0 then sets the keyword and the external encoding to 28 and keeps the session.
  wztxsss(nullptr, 30);
  wztxsss(nullptr, 0);
  EXPECT_EQ(tx->compat, 1);
  EXPECT_EQ(tx->compatind, 1);
  EXPECT_EQ(tx->sessionkw, 28);
  EXPECT_EQ(tx->external, 28);
  EXPECT_EQ(tx->session, 30);
  EXPECT_EQ(tx->asciisession, 1);
  EXPECT_EQ(0, memcmp(tx->compiler2session, identity, 256));
}

TEST_F(Session, LocaleRecordGivesDateOrderAndUnit) {
  wztxssl(nullptr, 53);
  EXPECT_EQ(tx->locale, 53);
  EXPECT_EQ(0, memcmp(tx->dateorder, "YMD", 3));
  EXPECT_EQ(0, memcmp(tx->unit, "Cm", 2));
  wztxssl(nullptr, 500);  // unknown: the rest stays
  EXPECT_EQ(tx->locale, 500);
  EXPECT_EQ(0, memcmp(tx->dateorder, "YMD", 3));
}

TEST_F(Session, RegistrySettings) {
  registry();
  g_reg["CORE\\LSW\\ENCODE|Euro"] = "80";
  g_reg["CORE\\LSW\\INIT|Eoption"] = "old";
  g_reg["CORE\\LSW\\INIT|Tranopt"] = "(abc, def)";
  // The euro value is read as two hexadecimal digits, so "4a" gives 4 * 16 + 10 = 0x4A. From
  // "(abc, def)" the first name is taken, upper-cased and padded with blanks to 8.
  struct Case { int32_t family; const char *euro; uint8_t want; int32_t famafter; const char *tranopt; } cases[] = {
      {8, "80", 'E', 8, ""},            // this family: ENCODE is not read
      {3, "80", 0x80, 3, "ABC     "},
      {1, "4a", 0x4A, 3, "ABC     "},   // lower-case digits; family 1 becomes 3
      {3, "8G", 'E', 3, "ABC     "},   // not hexadecimal: the euro stays
  };
  for (const Case &c : cases) {
    tx->hostfamily = c.family;
    tx->euro = 'E';
    memset(tx->tranopt, 0, 8);
    g_reg["CORE\\LSW\\ENCODE|Euro"] = c.euro;
    EXPECT_EQ(0u, wztxlreg(nullptr));
    EXPECT_EQ((uint8_t)tx->euro, c.want) << c.family << " " << c.euro;
    EXPECT_EQ(tx->hostfamily, c.famafter);
    EXPECT_EQ(tx->compatind, 0);
    // The name fills all 8 bytes with no NUL, so the length has to be bounded.
    EXPECT_EQ(std::string(tx->tranopt, strnlen(tx->tranopt, 8)), c.tranopt);
  }
  g_reg["CORE\\LSW\\INIT|Eoption"] = "new";
  tx->hostfamily = 8;
  wztxlreg(nullptr);
  EXPECT_EQ(tx->compatind, 1);
}

TEST_F(Session, RegistryAbsentDoesNothing) {
  // Family 3 would read the euro setting if the session layer were there, so the empty vector
  // slots alone keep it at 'E'.
  tx->hostfamily = 3;
  EXPECT_EQ(0u, wztxlreg(nullptr));
  EXPECT_EQ(tx->euro, 'E');
  EXPECT_EQ(g_regopens, 0);
}

TEST(KernelNames, LocaleNumbers) {
  struct Case { int32_t n; const char *name; wrcode rc; } cases[] = {
      {34, "en_US", 0}, {91, "pl_XX", 0}, {0, "ar_DZ", 0}, {92, nullptr, QK_ENOLOCALE}, {-1, nullptr, QK_ENOLOCALE},
  };
  for (const Case &c : cases) {
    // Marker values: a failing call must leave both outputs untouched. The marker is no readable
    // address, so the loop goes on before the name is compared.
    const zn_char32 *name = (const zn_char32 *)0x1234;
    int32_t len = 77;
    EXPECT_EQ(c.rc, znzlQELLCIDToZN(c.n, &name, &len)) << c.n;
    if (!c.name) {
      EXPECT_EQ(name, (const zn_char32 *)0x1234);
      EXPECT_EQ(len, 77);
      continue;
    }
    ASSERT_EQ(len, 5);
    for (int i = 0; i < 5; i++) EXPECT_EQ(name[i], (zn_char32)(uint8_t)c.name[i]);
  }
  for (int i = 0; i < QK_NLOCALES; i++) EXPECT_EQ(localelist[i].number, i);
}

// The fold follows its own table, not full Unicode: U+0401 matches U+0451, yet U+0400 does not
// match U+0450, nor U+10400 U+10428. Lengths must agree, and two empty strings are equal.
TEST(KernelNames, CaseBlindComparison) {
  typedef std::u32string S;
  struct Case { S a, b; int32_t want; } cases[] = {
      {U"\u0041\u00C9", U"\u0061\u00E9", 1}, {U"\u0130", U"\u0069", 0}, {U"\u018E", U"\u0258", 1},
      {U"\u03A3", U"\u03C2", 0}, {U"\U00010400", U"\U00010428", 0}, {U"", U"", 1}, {U"ab", U"abc", 0},
      {U"\u0401", U"\u0451", 1}, {U"\u0400", U"\u0450", 0}, {U"\u2160", U"\u2170", 1}, {U"\u24B6", U"\u24D0", 1},
      {U"\u1F88", U"\u1F80", 1}, {U"\uFF21", U"\uFF41", 1}, {U"\u2126", U"\u03C9", 0}, {U"\u212A", U"k", 0},
      {U"\u0178", U"\u00FF", 1}, {U"\u00D7", U"\u00F7", 0}, {U"\u10A0", U"\u10D0", 1}, {U"\u1FF8", U"\u1F78", 1},
      {U"\u0181", U"\u0253", 1},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.want, znzseqn((const zn_char32 *)c.a.data(), (int32_t)c.a.size(), (const zn_char32 *)c.b.data(),
                              (int32_t)c.b.size()))
        << std::hex << (c.a.empty() ? 0 : (uint32_t)c.a[0]);
}

TEST(KernelNames, Helpers) {
  EXPECT_EQ(0, qkStrLen(nullptr));
  EXPECT_EQ(3, qkStrLen("abc"));
  EXPECT_EQ(0, qkStrTLen(nullptr));
  zn_char32 t[4] = {1, 2, 0, 4};
  EXPECT_EQ(2, qkStrTLen(t));
  // The count is in characters, not bytes: 3 sets elements 0 to 2 and leaves the 4.
  qkMemTSet(t, 9, 3);
  EXPECT_EQ(t[2], 9u);
  EXPECT_EQ(t[3], 4u);
  qkMemTSet(t, 7, 0);
  EXPECT_EQ(t[0], 9u);
  // The member p must stay first, because alloc casts the zn_pool pointer back to Pool to count
  // the call.
  struct Pool { zn_pool p; int calls = 0; } pool{};
  pool.p.alloc = [](zn_pool *p, uint32_t len, uint32_t) -> void * {
    ((Pool *)p)->calls++;
    return malloc(len);
  };
  EXPECT_EQ(nullptr, qkMemDup("x", 0, &pool.p));
  EXPECT_EQ(pool.calls, 0) << "a length of 0 takes no storage";
  EXPECT_EQ(nullptr, qkMemDup(nullptr, 3, &pool.p));
  EXPECT_EQ(nullptr, qkMemDup("x", 1, nullptr));
  void *c = qkMemDup("abc", 3, &pool.p);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(0, memcmp(c, "abc", 3));
  free(c);
}

}  // namespace
