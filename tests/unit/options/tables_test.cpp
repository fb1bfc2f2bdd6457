// The option tables as data: counts, order, aliases, number maps and the
// rows the system defines.
#include "optworld.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

namespace {

// One option table together with its number map. code is the table's part of an option ID, and a
// zero in map counts as a number without a record.
struct TABLE_OF {
  const char *what;
  const WYR_OPTION *rec;
  int32_t n;
  word code;
  const word *map;
  int32_t nmap;
};
// The order matters: the inert and secret tests join names in this sequence and compare the whole
// string.
const TABLE_OF tables[] = {
    {"host", box_opt_table, WYR_NHOST, WYR_HOST, box_f2vtable, WYR_HOSTMAP},
    {"supervisor", pkt_opt_table, WYR_NSUPV, WYR_SUPV, pkt_f2vtable, WYR_SUPVMAP},
    {"core", cortable, WYR_NCORE, WYR_CORE, cor_f2vtable, WYR_CORMAP},
};

TEST(OptionTables, CountsAreThoseOfTheSystem) {
  EXPECT_EQ(WYR_NHOST, 103);
  EXPECT_EQ(WYR_NSUPV, 52);
  EXPECT_EQ(WYR_NCORE, 349);
  // Each map reaches exactly its table's records (the supervisor map also
  // the four records that carry core IDs, under their supervisor numbers).
  for (const TABLE_OF &t : tables) {
    // A count cannot tell whether two numbers lead to the same record; the lookup by ID in
    // EveryRecordIsFoundByNameAndById looks at the records themselves.
    int32_t used = 0;
    for (int32_t i = 0; i < t.nmap; i++) used += t.map[i] != 0;
    EXPECT_EQ(used, t.n) << t.what;
  }
}

// Strict order also rules out duplicate names within a table. strcmp compares bytes as unsigned,
// so the result does not depend on whether char is signed.
TEST(OptionTables, StrictlySortedInUnsignedByteOrder) {
  for (const TABLE_OF &t : tables) {
    for (int32_t i = 1; i < t.n; i++) {
      const unsigned char *a = (const unsigned char *)t.rec[i - 1].name;
      const unsigned char *b = (const unsigned char *)t.rec[i].name;
      EXPECT_LT(strcmp((const char *)a, (const char *)b), 0) << t.what << " " << a << " " << b;
    }
    for (int32_t i = 0; i < t.n; i++) {
      // The length is stored beside the name, so renaming an option means changing both.
      EXPECT_EQ(t.rec[i].namelen, strlen(t.rec[i].name)) << t.rec[i].name;
      for (const char *c = t.rec[i].name; *c; c++)
        EXPECT_FALSE(*c >= 'a' && *c <= 'z') << t.rec[i].name;
    }
  }
  // An underscore (0x5F) sorts after the capital letters (up to 0x5A). That puts _LAST_ at the end
  // and INSERT before INS_MAPS, since they first differ at E against the underscore.
  EXPECT_STREQ(cortable[WYR_NCORE - 1].name, "_LAST_");
  word tc;
  int32_t insert = vyr_get_option_index("INSERT", 6, &tc);
  int32_t insmaps = vyr_get_option_index("INS_MAPS", 8, &tc);
  EXPECT_EQ(insert + 1, insmaps);
}

TEST(OptionTables, EveryRecordIsFoundByNameAndById) {
  opt_world::boot();
  for (const TABLE_OF &t : tables) {
    for (int32_t i = 0; i < t.n; i++) {
      const WYR_OPTION &r = t.rec[i];
      // An alias resolves to its target, so the name found would not be the name asked for.
      if (r.type & WYR_TALIAS) continue;
      word tc = 0;
      int32_t ix = vyr_get_option_index(r.name, (int32_t)r.namelen, &tc);
      // The supervisor's MAPS, SAMPLOC, QELAUTOS and QELHELP shadow the core ones.
      const WYR_OPTION *found = vyr_record(tc, (word)ix);
      ASSERT_NE(found, nullptr) << r.name;
      EXPECT_STREQ(found->name, r.name);
      // A core name may be answered by a supervisor record of the same name. The very same record
      // is therefore required only when the answer comes from the core table or the record under
      // test is not a core one; for core MAPS the equal name is enough.
      if (t.code != WYR_CORE || tc == WYR_CORE) {
        EXPECT_EQ(found, &r) << r.name;
      }
      // Skips records whose ID belongs to another table: supervisor MAPS carries 0x10A0, which
      // would lead to the core record.
      if ((r.id & WYR_TABMASK) == t.code) {
        // With a null name, the length argument carries the ID.
        ix = vyr_get_option_index(nullptr, (int32_t)r.id, &tc);
        EXPECT_EQ(tc, t.code) << r.name;
        EXPECT_EQ(vyr_record(tc, (word)ix), &r) << r.name;
      }
    }
  }
}

// These four names exist in both tables, and the supervisor record stores the core ID. For MAPS,
// the name and 0x3019 both give the supervisor index, while 0x10A0, the ID found in that record,
// gives the core record. The ID field of such a record therefore cannot be used to get back to it.
TEST(OptionTables, SupervisorRecordsWithCoreIds) {
  struct { const char *name; word coreid; word supvid; } rows[] = {
      {"MAPS", 0x10A0, 0x3019}, {"SAMPLOC", 0x1100, 0x3025},
      {"QELAUTOS", 0x1101, 0x3026}, {"QELHELP", 0x1104, 0x3027}};
  for (auto &r : rows) {
    word tc;
    int32_t ix = vyr_get_option_index(r.name, (int32_t)strlen(r.name), &tc);
    EXPECT_EQ(tc, WYR_SUPV) << r.name;
    EXPECT_EQ(pkt_opt_table[ix].id, r.coreid) << r.name;
    EXPECT_EQ(vyr_get_option_index(nullptr, (int32_t)r.supvid, &tc), ix) << r.name;
    EXPECT_EQ(tc, WYR_SUPV);
    ix = vyr_get_option_index(nullptr, (int32_t)r.coreid, &tc);
    EXPECT_EQ(tc, WYR_CORE) << r.name;
    EXPECT_STREQ(cortable[ix].name, r.name);
  }
}

TEST(OptionTables, UnusedAndOutOfRangeIdsAreUnknown) {
  // Starts nonzero so that the 0 expected after the loop proves a failed lookup clears the table
  // code.
  word tc = 7;
  for (word n : {6u, 8u, 10u, 12u, 16u, 19u, 36u, 50u, 60u, 72u, 73u, 0xFFFu})
    EXPECT_EQ(vyr_get_option_index(nullptr, (int32_t)(WYR_SUPV | n), &tc), -1) << n;
  EXPECT_EQ(tc, 0u);
  EXPECT_EQ(vyr_get_option_index(nullptr, (int32_t)(WYR_HOST | 116), &tc), -1);
  EXPECT_EQ(vyr_get_option_index(nullptr, (int32_t)(WYR_CORE | 363), &tc), -1);
  // The leading 5 belongs to none of the three tables.
  EXPECT_EQ(vyr_get_option_index(nullptr, 0x5001, &tc), -1);
  EXPECT_EQ(vyr_get_option_index("NOSUCHOPTION", 12, &tc), -1);
  EXPECT_EQ(vyr_get_option_index("terminal", 8, &tc), -1);  // names are upper case
}

// The index returned is that of the target, so callers never see the alias record. $CENTRE shows
// that a leading dollar sign is dropped before the alias is resolved.
TEST(OptionTables, AliasesYieldTheirTargets) {
  struct { const char *alias, *target; } rows[] = {
      {"CENTRE", "CENTER"}, {"PS", "PAGESIZE"}, {"TPS", "PAGESIZE"}, {"TPAGESIZ", "PAGESIZE"},
      {"TPAGESIZE", "PAGESIZE"}, {"LS", "LINESIZE"}, {"EXTPROC", "PROC"}, {"LNOTES", "NOTES"},
      {"UPRINT", "UNIVERSALPRINT"}, {"AUTHPD", "AUTHPROVIDERDOMAIN"}, {"$CENTRE", "CENTER"}};
  for (auto &r : rows) {
    word tc;
    int32_t ix = vyr_get_option_index(r.alias, (int32_t)strlen(r.alias), &tc);
    const WYR_OPTION *rec = vyr_record(tc, (word)ix);
    ASSERT_NE(rec, nullptr) << r.alias;
    EXPECT_STREQ(rec->name, r.target) << r.alias;
  }
  // Only core records are counted; a new core alias changes this total.
  int aliases = 0;
  for (int32_t i = 0; i < WYR_NCORE; i++) aliases += (cortable[i].type & WYR_TALIAS) != 0;
  EXPECT_EQ(aliases, 53);
}

// Rows as the system defines them: type byte, flag bytes, limits, defaults.
struct ROWCHECK {
  const char *name;
  word tab;
  word id;
  uint8_t type;
  word flags;      // flag bytes 1, 2, 3
  int32_t maxlen;
  // For an option with a default text, def is the length of that text: 6 for LATIN1, 20 for
  // ENGLISH_UNITEDSTATES. For a numeric option it is the value itself, such as 65536 for MINSTACK,
  // and deftext is null.
  int64_t min, max, def;
  const char *deftext;
  word nvalues;
};
// Equal limits do not mean a single allowed value: BLKSIZE has 0 and 0, yet takes 999999 and
// refuses -1.
const ROWCHECK rows[] = {
    {"ABORT", WYR_SUPV, 0x3000, 0x01, 0x620084, 256, 0, 0, 0, nullptr, 0},
    {"CDE", WYR_SUPV, 0x3005, 0x21, 0x624184, 2, 0, 0, 1, "H", 7},
    {"CODEGEN", WYR_SUPV, 0x3007, 0x04, 0x624184, 0, 0, 0, 1, nullptr, 0},
    {"ENCODING", WYR_SUPV, 0x300D, 0x81, 0xE06004, 32, 0, 0, 6, "LATIN1", 0},
    {"LOADMEMSIZE", WYR_SUPV, 0x3016, 0xC8, 0xE00004, 0, 0, 4294967295LL, 0, nullptr, 0},
    {"LOCALE", WYR_SUPV, 0x3017, 0x01, 0xE26094, 32, 0, 0, 20, "ENGLISH_UNITEDSTATES", 0},
    {"MEMSIZE", WYR_SUPV, 0x301A, 0xC8, 0xE00004, 0, 0, INT64_MAX, 0, nullptr, 0},
    {"MINSTACK", WYR_SUPV, 0x301B, 0x42, 0x620184, 0, 16384, 2147483647, 65536, nullptr, 0},
    {"RECFM", WYR_SUPV, 0x3023, 0x21, 0x624284, 32000, 0, 0, 1, "D", 8},
    {"STIMEFMT", WYR_SUPV, 0x302E, 0x21, 0xE26084, 20, 0, 0, 1, "M", 13},
    {"WTDEBUG", WYR_SUPV, 0x3043, 0x01, 0x620284, 32000, 0, 0, 4, "SYNC", 0},
    {"XCMD", WYR_SUPV, 0x3044, 0x84, 0xE00004, 0, 0, 0, 1, nullptr, 0},
    {"BLKSIZE", WYR_HOST, 0x2006, 0x42, 0xE20084, 0, 0, 0, 256, nullptr, 0},
    {"DBCSLANG", WYR_HOST, 0x2012, 0xA1, 0xE06004, 32000, 0, 0, 4, "NONE", 10},
    {"FILELOCKS", WYR_HOST, 0x201A, 0x21, 0xE24084, 32000, 0, 0, 4, "FAIL", 3},
    {"FSDEVICE", WYR_HOST, 0x2020, 0x81, 0xE00004, 32000, 0, 0, 3, "x11", 0},
    {"HELPPORT", WYR_HOST, 0x2072, 0x48, 0xE200C4, 0, 0, 65535, 0, nullptr, 0},
    {"LRECL", WYR_HOST, 0x2033, 0x42, 0x620284, 0, 0, 0, 256, nullptr, 0},
    {"MVSDATALIB", WYR_HOST, 0x2043, 0x21, 0xE20084, 32000, 0, 0, 0, nullptr, 1},
    {"PATH", WYR_HOST, 0x2037, 0x01, 0xE12004, 8096, 0, 0, 0, nullptr, 0},
    {"PRINTPS", WYR_HOST, 0x203E, 0x42, 0x620284, 0, -200, 5000, 0, nullptr, 0},
    {"SSLPVTKEYPASS", WYR_HOST, 0x205C, 0x01, 0xE22404, 256, 0, 0, 0, nullptr, 0},
    {"TAPECLOSE", WYR_HOST, 0x2060, 0x21, 0xE26084, 32, 0, 0, 6, "REREAD", 5},
    {"WORK", WYR_HOST, 0x2067, 0x01, 0x61000C, 1024, 0, 0, 0, nullptr, 0},
    {"BIDI", WYR_CORE, 0x1010, 0x21, 0x626180, 6, 0, 0, 6, "LOCALE", 3},
    {"DQUOTE", WYR_CORE, 0x1057, 0x04, 0x720000, 0, 0, 0, 0, nullptr, 0},
    {"EMAILPW", WYR_CORE, 0x1061, 0x81, 0xE02404, 32000, 0, 0, 0, nullptr, 0},
    {"LINESIZE", WYR_CORE, 0x1096, 0x42, 0xE20080, 0, 64, 256, 78, nullptr, 0},
    {"MISSING", WYR_CORE, 0x10BC, 0x01, 0xE22084, 1, 0, 0, 1, ".", 0},
    {"PAGESIZE", WYR_CORE, 0x10DD, 0x42, 0xE20080, 0, 15, 32767, 21, nullptr, 0},
    {"QELUSER", WYR_CORE, 0x1107, 0x01, 0xE1A008, 1024, 0, 0, 7, "qeluser", 0},
    {"TERMINAL", WYR_CORE, 0x112D, 0x04, 0xE10000, 0, 0, 0, 1, nullptr, 0},
    {"VALIDVARNAME", WYR_CORE, 0x114D, 0x21, 0xE26094, 6, 0, 0, 2, "V7", 4},
    {"YEARCUTOFF", WYR_CORE, 0x115B, 0x42, 0xE20084, 0, 1582, 19900, 1920, nullptr, 0},
    {"_LAST_", WYR_CORE, 0x115C, 0x01, 0xE22090, 1024, 0, 0, 6, "_NULL_", 0},
};

TEST(OptionTables, RowsAsTheSystemDefinesThem) {
  for (const ROWCHECK &c : rows) {
    // A row's tab has to be one of the three table codes, because the search below goes straight
    // through t.
    const TABLE_OF *t = nullptr;
    for (const TABLE_OF &x : tables)
      if (x.code == c.tab) t = &x;
    // Searches the chosen table directly instead of calling vyr_get_option_index, so a record of
    // the same name in another table cannot answer for the row.
    const WYR_OPTION *r = nullptr;
    for (int32_t i = 0; i < t->n; i++)
      if (!strcmp(t->rec[i].name, c.name)) r = &t->rec[i];
    ASSERT_NE(r, nullptr) << c.name;
    EXPECT_EQ(r->id, c.id) << c.name;
    EXPECT_EQ(r->type, c.type) << c.name;
    // Packs the three flag bytes with flag1 highest: 0xE06004 for ENCODING means 0xE0, 0x60 and
    // 0x04.
    EXPECT_EQ((word)r->flag1 << 16 | (word)r->flag2 << 8 | r->flag3, c.flags) << c.name;
    EXPECT_EQ(r->maxlen, c.maxlen) << c.name;
    EXPECT_EQ(r->min, c.min) << c.name;
    EXPECT_EQ(r->max, c.max) << c.name;
    EXPECT_EQ(r->def, c.def) << c.name;
    if (c.deftext) EXPECT_STREQ(r->deftext, c.deftext) << c.name;
    else EXPECT_EQ(r->deftext, nullptr) << c.name;
    EXPECT_EQ(r->nvalues, c.nvalues) << c.name;
    // Each permitted value keeps its own length, without the NUL, which has to follow any change
    // of its text.
    for (word i = 0; i < r->nvalues; i++) {
      EXPECT_EQ(r->values[i].len, strlen(r->values[i].text)) << c.name;
      EXPECT_EQ(r->values[i].zero, 0u);
    }
    // Message numbers come in consecutive pairs, none for aliases and inert options.
    if ((r->type & WYR_TALIAS) || (r->flag1 & WYR_F1INERT)) EXPECT_EQ(r->msg[0], 0u) << c.name;
    else EXPECT_EQ(r->msg[1], r->msg[0] + 1) << c.name;
  }
}

// Names appear in table order, then sorted within a table. SAMPLOC comes after the core option
// DQUOTE, so it is the core record that is inert and not the supervisor one.
TEST(OptionTables, InertOptionsAreTheSystemsSeven) {
  std::string inert;
  for (const TABLE_OF &t : tables)
    for (int32_t i = 0; i < t.n; i++)
      if (t.rec[i].flag1 & WYR_F1INERT) inert += std::string(t.rec[i].name) + " ";
  EXPECT_EQ(inert, "DOCINDEX DOCTOC DQUOTE HELPENV PROBSIG PROC SAMPLOC ");
}

// SSLPVTKEYPASS comes first because the host table is walked before the core table that holds
// EMAILPW. A newly flagged option has to be added at its place in that walk.
TEST(OptionTables, SecretsAreFlagged) {
  std::string secret;
  for (const TABLE_OF &t : tables)
    for (int32_t i = 0; i < t.n; i++)
      if (t.rec[i].flag2 & WYR_F2SECRET) secret += std::string(t.rec[i].name) + " ";
  EXPECT_EQ(secret, "SSLPVTKEYPASS EMAILPW METAPASS ");
}

// Callback rows refer to supervisor records by index, so inserting a record shifts the ones sorted
// after it and their rows must follow. Going from index back to name reveals a row left behind for
// these five options.
TEST(OptionTables, SupervisorCallbackRowsNameRecords) {
  const char *names[] = {"ABORT", "WTDEBUG", "LOCALE", "SYSIN", "AUTHPD"};
  for (const char *n : names) {
    bool found = false;
    for (int32_t i = 0; i < WYR_NSUPVCB; i++)
      found |= !strcmp(pkt_opt_table[pkt_cb_routines[i].index].name, n);
    EXPECT_TRUE(found) << n;
  }
}

}  // namespace
