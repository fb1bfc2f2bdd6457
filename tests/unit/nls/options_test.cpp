// The encoding, locale and DBCS options' tables and look-ups, and the
// ENCODING and DBCSTYPE validate callbacks.
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include "../../../options/wyrnls.h"

namespace {

// Runs tables of cases through the DBCS and locale look-ups as plain calls, then through the
// validate callbacks and the script-group and mismatch rules inside a fixture. The fixture points
// v_global_gcb_anchor at a zeroed block of its own, hangs a fresh WZTXGCB on it and calls wztxini,
// so the code under test works on state that a test can reset and read, such as optflags. The old
// anchor comes back after each test.
TEST(DbcsTables, EncodingOfALanguageAndType) {
  struct Case { int32_t variant, lang, type, want; } cases[] = {
      {0, 1, 6, 138},   // Japanese on SJIS
      {0, 2, 10, 140},  // Korean on EUC
      {0, 4, 16, 118},  // Taiwanese on PCMS
      {1, 1, 3, 166},   // Katakana on HITAC
      {1, 1, 4, 154},   // XHITAC
      {1, 1, 2, 165},   // FACOM
      {1, 1, 1, 130},   // IBM
      {2, 1, 17, 130},  // Kana942 on IBME: a kana type, neither HITAC, XHITAC nor FACOM
      {1, 2, 1, 139},
      {1, 1, 6, 138},   // SJIS has no kana variants: its slot
      {0, 3, 5, 0},     // JIS: no Chinese encoding
      {0, 5, 10, 0},    // language 5 (UNKNOWN) has no slot
  };
  for (const Case &c : cases) EXPECT_EQ(c.want, getcei(c.variant, c.lang, c.type)) << c.lang << "/" << c.type;
}

// The two look-ups are not exact inverses: getcei gives 138 for type 6, yet 138 answers type 16
// here. For 130, 165, 166 and 154, which variant 1 gives for Japanese types 1 to 4, the language
// comes back as 0x101, that is 1 with 0x100 added.
TEST(DbcsTables, LanguageAndTypeOfAnEncoding) {
  struct Case { int32_t enc, rc, lang, type; } cases[] = {
      {139, 0, 2, 1}, {130, 0, 0x101, 1}, {165, 0, 0x101, 2}, {166, 0, 0x101, 3}, {154, 0, 0x101, 4},
      {118, 0, 4, 16}, {119, 0, 4, 10}, {125, 0, 3, 16}, {138, 0, 1, 16}, {140, 0, 2, 16},
      {134, 0, 1, 10}, {167, 0, 1, 12}, {169, 0, 3, 12}, {20, 0, 1, 20}, {206, 0, 1, 17},
      {29, 1, -1, -1}, {0, 1, -1, -1},
  };
  for (const Case &c : cases) {
    // Starting from -1 shows that a failing look-up writes neither result: encodings 29 and 0
    // answer 1 and leave both at -1.
    int32_t lang = -1, type = -1;
    EXPECT_EQ(c.rc, getdbcsvalue(c.enc, &lang, &type)) << c.enc;
    EXPECT_EQ(c.lang, lang) << c.enc;
    EXPECT_EQ(c.type, type) << c.enc;
  }
}

// Letter case is ignored but the whole name must match: one character short or one too many gives
// -1.
TEST(Locales, NamesAndAliases) {
  struct Case { const char *value; int32_t want; } cases[] = {
      {"en_US", 34}, {"EN_us", 34}, {"English_UnitedStates", 34}, {"ENGLISH_UNITEDSTATES", 34},
      {"Japanese", 53}, {"SLOVAKIAN", 64}, {"Chinese", 14}, {"pl_XX", 91}, {"xx_YY", -1}, {"", -1},
      {"en_U", -1}, {"English_UnitedStatesX", -1},
  };
  for (const Case &c : cases) EXPECT_EQ(c.want, wyrlocale(c.value, (int32_t)strlen(c.value))) << c.value;
  EXPECT_EQ(-1, getLocaleID("Japanese", 8)) << "an alias is no locale name";
}

class EncodingOption : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  std::unique_ptr<WZTXGCB> tx{new WZTXGCB()};
  word *saved = nullptr;
  void SetUp() override {
    saved = v_global_gcb_anchor;
    // The anchor and its GCB_TXGCB word must be set before wztxini, which takes no argument and
    // reaches the block through them.
    v_global_gcb_anchor = gcb;
    gcb[GCB_TXGCB] = qw(tx.get());
    wztxini();
  }
  void TearDown() override { v_global_gcb_anchor = saved; }
  // The callback gets the string's own buffer, so a change made in place is visible to the caller.
  wrcode validate(wyr_cbfn fn, std::string &value) {
    WYR_CALLBACK cb{};
    cb.value = qw(value.data());
    cb.vlen = (word)value.size();
    return fn(&cb);
  }
};

TEST_F(EncodingOption, Validate) {
  struct Case { const char *value; wrcode rc; int32_t flag; const char *after; } cases[] = {
      {"latin1", 0, 1, "LATIN1"}, {"wlatin2", 0, 1, "WLATIN2"}, {"utf8", 0, 1, "UTF8"}, {"asciiany", 0, 1, "ASCIIANY"},
      {"Western (ISO)", 0, 1, "WESTERN (ISO)"},  // a label
      {"ebcdic1047", WYEBOPVX, 0, "EBCDIC1047"}, {"binary", 0, 0, "BINARY"}, {"unknown", 0, 0, "UNKNOWN"},
      {"", WYEBOPVX, 0, ""}, {"latin", WYEBOPVX, 0, "LATIN"},
  };
  for (const Case &c : cases) {
    // Cleared for each case, since an accepted name leaves 1 here and the refused ebcdic1047 right
    // after one must show 0.
    tx->optflags = 0;
    std::string v = c.value;
    EXPECT_EQ(c.rc, validate(wyrencodingvalidate, v)) << c.value;
    EXPECT_EQ(c.flag, tx->optflags) << c.value;
    EXPECT_EQ(c.after, v) << "upper-cased in place";
  }
}

TEST_F(EncodingOption, DbcsType) {
  struct Case { const char *value; wrcode rc; } cases[] = {
      {"EUC", 0}, {"HP", 0}, {"NONE", 0}, {"UTF8", 0}, {"IBM", WYEBOPVX}, {"EU", WYEBOPVX}, {"EUCX", WYEBOPVX},
  };
  for (const Case &c : cases) {
    std::string v = c.value;
    EXPECT_EQ(c.rc, validate(hyr_dbcstype, v)) << c.value;
  }
}

TEST_F(EncodingOption, SameScriptGroup) {
  EXPECT_EQ(1, wyrceiMatch(29, 29));
  EXPECT_EQ(1, wyrceiMatch(29, 62));  // both Western
  EXPECT_EQ(0, wyrceiMatch(29, 30));
  EXPECT_EQ(30, wyrGetLocCei(61, 8));  // ro_RO on this host: Latin-2
  EXPECT_EQ(0, wyrGetLocCei(500, 8));
}

// When resolution tells the kernel's status journal that the given session
// encoding does not suit the locale: one status, or none.
TEST_F(EncodingOption, LocaleMismatchConditions) {
  int32_t ro = getLocaleID("ro_RO", 5), fr = getLocaleID("fr_FR", 5), en = getLocaleID("en_GB", 5);
  // A failed look-up gives -1, which is also the no-locale case, so rows that want 0 would pass
  // for the wrong reason.
  ASSERT_GE(ro, 0);
  ASSERT_GE(fr, 0);
  ASSERT_GE(en, 0);
  // The first row reports a mismatch, and the quiet rows from the UTF-8 session to the locale
  // beyond the table each change one input of it. An unknown locale encoding, 0, does not silence
  // the report.
  struct Case { const char *what; int32_t session, given, locenc, dbcs, locale, want; } cases[] = {
      {"latin1 session, Romanian locale", 29, 1, 30, 0, ro, 1},
      {"latin2 session, French locale", 30, 1, 29, 0, fr, 1},
      {"locale's encoding unknown", 29, 1, 0, 0, ro, 1},
      {"UTF-8 session", WZTX_UTF8, 1, 30, 0, ro, 0},
      {"encoding not given", 29, 0, 30, 0, ro, 0},
      {"same encoding", 30, 1, 30, 0, ro, 0},
      {"DBCS on", 29, 1, 30, 1, ro, 0},
      {"no locale", 29, 1, 30, 0, -1, 0},
      {"locale beyond the table", 29, 1, 30, 0, 500, 0},
      {"English locale", 30, 1, 29, 0, en, 0},
      {"same script group", 62, 1, 29, 0, fr, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(c.want, wyrlocmis(c.session, c.given, c.locenc, c.dbcs, c.locale)) << c.what;
}

}  // namespace
