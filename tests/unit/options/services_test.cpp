// The option services over a registry started with its compiled defaults:
// queries and sets by name and by number, setting sources, buffers, the
// pass list and the NO forms.
#include "optworld.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

class Options : public ::testing::Test {
 protected:
  void SetUp() override { opt_world::boot(); }
  void TearDown() override {
    opt_world::clear_lists();
    EXPECT_EQ(opt_world::badfrees, 0);
  }
  static void set(const char *name, const char *value, word flags = 0) {
    ASSERT_EQ(wyrcset(name, (int32_t)strlen(name), 0, 0, flags, value,
                      value ? (int32_t)strlen(value) : 0, &opt_world::reb),
              0)
        << name;
  }
  static void parse(const char *text, word source) {
    std::string s(text);
    ASSERT_EQ(vyr_parse_string(s.data(), (int32_t)s.size(), source, &opt_world::reb), 0);
  }
};

// The compiled defaults, queried as text.
struct DEFCASE {
  const char *name;
  wrcode rc;
  const char *text;
  word source;
};
TEST_F(Options, CompiledDefaultsAndRecordDefaults) {
  const DEFCASE cases[] = {
      {"TERMINAL", 0, "ON", WYR_SDEFAULT},      // pass list, from the first default string
      {"STIMER", 0, "ON", WYR_SDEFAULT},        // set-value list
      {"XCMD", 0, "ON", WYR_SDEFAULT},
      {"MSGOPEN", 0, "ON", WYR_SDEFAULT},
      {"BOOTSTRAP", 0, "OFF", WYR_SDEFAULT},    // pass node NOBOOTSTRAP
      {"DMSBATCH", 0, "OFF", WYR_SDEFAULT},
      {"MSGCASE", 0, "OFF", WYR_SDEFAULT},
      {"OPLIST", WYWDEFVL, "OFF", WYR_SDEFAULT},  // never set: the record's default
      {"ENCODING", WYWDEFVL, "LATIN1", WYR_SDEFAULT},
      {"CDE", WYWDEFVL, "H", WYR_SDEFAULT},
      {"WTDEBUG", WYWDEFVL, "SYNC", WYR_SDEFAULT},
      {"MINSTACK", WYWDEFVL, "65536", WYR_SDEFAULT},
      {"PRINTPS", WYWDEFVL, "0", WYR_SDEFAULT},
      {"MEMSIZE", WYWDEFVL, "0", WYR_SDEFAULT},
      {"FILELOCKS", WYWDEFVL, "FAIL", WYR_SDEFAULT},
      {"NOTERMINAL", 0, "ON", WYR_SDEFAULT},    // the value of TERMINAL, not its negation
      {"$XCMD", 0, "ON", WYR_SDEFAULT},
      {"PATH", WYWDEFVL, "", WYR_SDEFAULT},  // no default text
  };
  for (const DEFCASE &c : cases) {
    optval v = query(c.name);
    EXPECT_EQ(v.rc, c.rc) << c.name;
    EXPECT_EQ(v.text, c.text) << c.name;
    EXPECT_EQ(v.source, c.source) << c.name;
  }
  // Core options that were never given have no value on the pass list.
  EXPECT_EQ(query("LINESIZE").rc, WYWDEFVL);
  EXPECT_EQ(query("LINESIZE").text, "78");
  EXPECT_EQ(query("NOSUCHOPTION").rc, WYEBOPNM);
}

TEST_F(Options, TextSetsRememberTheirSource) {
  set("ENCODING", "UTF8");
  optval v = query("ENCODING");
  EXPECT_EQ(v.rc, 0);
  EXPECT_EQ(v.text, "UTF8");
  EXPECT_EQ(v.source, WYR_SRUNTIME);
  set("ENCODING", "wlatin1", WYR_INTERNAL);  // upper-cased by the record's flag
  v = query("ENCODING");
  EXPECT_EQ(v.text, "WLATIN1");
  EXPECT_EQ(v.source, WYR_SINTERNAL);
  parse("-CDE ip", WYR_SCMDLINE);
  v = query("CDE");
  EXPECT_EQ(v.text, "IP");
  EXPECT_EQ(v.source, WYR_SCMDLINE);
  parse("-PATH '/a b/c'", WYR_SCONFIG);  // one pair of quotes stripped
  EXPECT_EQ(query("PATH").text, "/a b/c");
  EXPECT_EQ(query("PATH").source, WYR_SCONFIG);
}

TEST_F(Options, NumericQueriesAndSets) {
  double d = -1;
  word src = 0;
  EXPECT_EQ(wyrngef("MINSTACK", 8, 0, 0, 0, &d, &src, &opt_world::reb), 0);
  EXPECT_EQ(d, 65536.0);
  EXPECT_EQ(src, WYR_SDEFAULT);
  struct { double in; const char *text; } nums[] = {{2.9, "2"}, {-2.9, "-2"}, {4999.0, "4999"}};
  for (auto &n : nums) {
    EXPECT_EQ(wyrnset("PRINTPS", 7, 0, 0, 0, n.in, &opt_world::reb), 0);
    EXPECT_EQ(query("PRINTPS").text, n.text);
    EXPECT_EQ(query("PRINTPS").source, WYR_SRUNTIME);
    EXPECT_EQ(wyrnget("PRINTPS", 7, 0, 0, 0, &d, &opt_world::reb), 0);
    EXPECT_EQ(d, (double)(int)n.in);
  }
  // A boolean set to 0.0 takes its NO form.
  EXPECT_EQ(wyrnset("XCMD", 4, 0, 0, 0, 0.0, &opt_world::reb), 0);
  EXPECT_EQ(query("XCMD").text, "OFF");
  int64_t v = 7;
  EXPECT_EQ(wyrn6gf(0x3044, 0, &v, &src, &opt_world::reb), 0);  // XCMD by ID
  EXPECT_EQ(v, 0);
  EXPECT_EQ(src, WYR_SRUNTIME);
  EXPECT_EQ(wyrn6st(0x3044, 0, 5, 0, &opt_world::reb), 0);
  EXPECT_EQ(wyrn6gf(0x3044, 0, &v, nullptr, &opt_world::reb), 0);
  EXPECT_EQ(v, 1);
  // 64-bit values by number.
  EXPECT_EQ(wyrn6st(0x301A, 0, 0, 2, &opt_world::reb), 0);  // MEMSIZE 8589934592
  EXPECT_EQ(wyrn6gf(0x301A, 0, &v, nullptr, &opt_world::reb), 0);
  EXPECT_EQ(v, 8589934592LL);
  EXPECT_EQ(query_id(0x301A).text, "8589934592");
  // Refusals that return.
  EXPECT_EQ(wyrn6st(0x300D, 0, 0, 0, &opt_world::reb), WYEBOPVX);  // text option
  EXPECT_EQ(wyrn6gf(0x300D, 0, &v, nullptr, &opt_world::reb), WYEONTYP);
  EXPECT_EQ(wyrn6gf(0x1096, 0, &v, nullptr, &opt_world::reb), WYEBOPNM);  // core
  EXPECT_EQ(wyrn6gf(0x30A0, 0, &v, nullptr, &opt_world::reb), WYEBOPNM);  // beyond the map
  EXPECT_EQ(wyrngef("NOSUCH", 6, 0, 0, 0, &d, nullptr, &opt_world::reb), WYEBOPNM);
  EXPECT_EQ(d, 0.0);
  EXPECT_EQ(wyrnset("NOSUCH", 6, 0, 0, 0, 1.0, &opt_world::reb), WYEBOPNM);
  double nan = __builtin_nan("");
  EXPECT_EQ(wyrnset("PRINTPS", 7, 0, 0, 0, nan, &opt_world::reb), WYEBOPVL);
}

TEST_F(Options, QueriesById) {
  optval v = query_id(0x3019);  // MAPS under its supervisor number
  EXPECT_EQ(v.rc, WYWDEFVL);
  set("MAPS", "( a b )");
  v = query_id(0x3019);
  EXPECT_EQ(v.rc, 0);
  EXPECT_EQ(v.text, "( a b )");
  // The value is stored under the supervisor index form.
  word tc;
  int32_t ix = vyr_get_option_index("MAPS", 4, &tc);
  ASSERT_NE(opt_world::yr.desc->values, nullptr);
  bool found = false;
  for (WYR_VNODE *n = opt_world::yr.desc->values; n; n = n->next)
    found |= (n->id & ~WYR_SMASK) == (WYR_SUPV | (word)ix);
  EXPECT_TRUE(found);
  // An ID above every stored one, and one below: both the default.
  EXPECT_EQ(query_id(0x3044).rc, 0);               // XCMD, set by a default string
  EXPECT_EQ(query_id(0x3043).rc, WYWDEFVL);  // WTDEBUG
  EXPECT_EQ(query_id(0x3000).rc, WYWDEFVL);  // ABORT
  EXPECT_EQ(query_id(0x3043).source, WYR_SDEFAULT);
  // By index form.
  EXPECT_EQ(query_id(WYR_SUPV | (word)ix, WYR_BY_INDEX).text, "( a b )");
  EXPECT_EQ(query_id(0x3006).rc, WYEBOPNM);  // an unused number
  EXPECT_EQ(query("ABORT", WYR_SET_ONLY).rc, WYENOTSET);
}

TEST_F(Options, CallersBufferNeedsOneByteMore) {
  set("ENCODING", "UTF8");
  char buf[8];
  char *p = buf;
  int32_t len = 4;  // exactly the length: refused
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(wyrcget("ENCODING", 8, 0, 0, 0, &p, &len, &opt_world::reb), WYEBUFSM);
  EXPECT_EQ(len, 0);
  len = 5;  // set-value path: copied without a NUL
  EXPECT_EQ(wyrcget("ENCODING", 8, 0, 0, 0, &p, &len, &opt_world::reb), 0);
  EXPECT_EQ(len, 4);
  EXPECT_EQ(std::string(buf, 5), "UTF8#");
  len = 3;  // pass-list path: "ON" with its NUL
  memset(buf, '#', sizeof buf);
  EXPECT_EQ(wyrcget("TERMINAL", 8, 0, 0, 0, &p, &len, &opt_world::reb), 0);
  EXPECT_EQ(len, 2);
  EXPECT_EQ(std::string(buf, 3), std::string("ON\0", 3));
  len = 2;
  EXPECT_EQ(wyrcget("TERMINAL", 8, 0, 0, 0, &p, &len, &opt_world::reb), WYEBUFSM);
}

TEST_F(Options, PassListAndNoForms) {
  parse("-NOTERMINAL -LINESIZE=100 -NONOTES -FOO=Bar", WYR_SCMDLINE);
  optval v = query("TERMINAL");
  EXPECT_EQ(v.text, "OFF");
  EXPECT_EQ(v.source, WYR_SCMDLINE);
  EXPECT_EQ(query("LINESIZE").text, "100");
  EXPECT_EQ(query("LS").text, "100");       // an alias finds its target's value
  EXPECT_EQ(query("NOTES").text, "OFF");
  EXPECT_EQ(query("LNOTES").text, "OFF");
  v = query("FOO");                          // unknown options go to the main image
  EXPECT_EQ(v.text, "Bar");
  EXPECT_EQ(v.source, WYR_SCONFIG);
  parse("-NOTES", WYR_SCMDLINE);             // a node named NOTES answers ON
  EXPECT_EQ(query("NOTES").text, "ON");
  parse("-CENTRE OFF -PS 30", WYR_SCMDLINE);
  EXPECT_EQ(query("CENTER").text, "OFF");
  EXPECT_EQ(query("PAGESIZE").text, "30");
  EXPECT_EQ(query("TPAGESIZE").text, "30");
  // One node per known option: the newer one replaced the older.
  int linesize = 0;
  parse("-LINESIZE 120", WYR_SCMDLINE);
  for (WYR_PNODE *p = opt_world::yr.desc->pass; p; p = p->next)
    linesize += !strcmp(p->name, "LINESIZE");
  EXPECT_EQ(linesize, 1);
  EXPECT_EQ(query("LINESIZE").text, "120");
}

// A pass node only answers for an option through the NO form when its name
// really begins with "NO": "ABTERMINAL" is another option altogether.
TEST_F(Options, PassNodeMatchChecksTheNoPrefix) {
  parse("-NOTERMINAL", WYR_SCMDLINE);
  parse("-ABTERMINAL", WYR_SCMDLINE);        // unknown, newest node on the pass list
  ASSERT_STREQ(opt_world::yr.desc->pass->name, "ABTERMINAL");
  EXPECT_EQ(query("TERMINAL").text, "OFF");
  EXPECT_EQ(query("TERMINAL").source, WYR_SCMDLINE);
  parse("-NOTES", WYR_SCMDLINE);
  EXPECT_EQ(query("TES").rc, WYEBOPNM);  // nor does NOTES answer for "TES"
  EXPECT_EQ(query("ABTERMINAL").text, "");
}

TEST_F(Options, InertRefusedAndNotedOptions) {
  char buf[16];
  char *p = buf;
  int32_t len = sizeof buf;
  EXPECT_EQ(wyrcget("DQUOTE", 6, 0, 0, 0, &p, &len, &opt_world::reb), 0);
  EXPECT_EQ(len, 0);
  set("DQUOTE", nullptr);  // a run-time set does nothing
  word tc;
  int32_t ix = vyr_get_option_index("DQUOTE", 6, &tc);
  for (WYR_PNODE *n = opt_world::yr.desc->pass; n; n = n->next)
    EXPECT_NE(n->index, tc | (word)ix);
  EXPECT_EQ(query("RESERVEDB1").rc, WYWRTNOTE);
  EXPECT_EQ(wyrcset("RESERVEDC1", 10, 0, 0, 0, "x", 1, &opt_world::reb), WYWRTNOTE);
  EXPECT_EQ(query("RESERVEDC1").text, "x");
  EXPECT_EQ(query("V6GUIMODE").rc, WYERTREFUSE);
  EXPECT_EQ(wyrcset("V6GUIMODE", 9, 0, 0, 0, nullptr, 0, &opt_world::reb), WYERTREFUSE);
}

TEST_F(Options, RangeWithEqualLimitsChecksOnlyTheMinimum) {
  parse("-BLKSIZE 999999", WYR_SCMDLINE);
  EXPECT_EQ(query("BLKSIZE").text, "999999");
  parse("-MINSTACK MAX", WYR_SCMDLINE);
  EXPECT_EQ(query("MINSTACK").text, "2147483647");
}

TEST_F(Options, RefusedValuesEndTheProcess) {
  EXPECT_DEATH(parse("-MINSTACK 1000", WYR_SCMDLINE), "message 14,44 1000 MINSTACK");
  EXPECT_DEATH(parse("-BLKSIZE -1", WYR_SCMDLINE), "message 14,44 -1 BLKSIZE");
  EXPECT_DEATH(parse("-CDE x", WYR_SCMDLINE), "message 14,44 X CDE");
  EXPECT_DEATH(parse("-LINESIZE", WYR_SCMDLINE), "message 14,42 LINESIZE");
  EXPECT_DEATH(parse("-NOMINSTACK", WYR_SCMDLINE), "message 14,43 -NOMINSTACK");
  EXPECT_DEATH(parse("-ENCODING 123456789012345678901234567890123", WYR_SCMDLINE), "message 14,44");
}

TEST_F(Options, MemoryCopiesGoBackToTheirPool) {
  long before = opt_world::outstanding;
  set("ENCODING", "UTF8");
  set("ENCODING", "LATIN9");  // the older node and its text are freed
  char *p = nullptr;
  int32_t len = 0;
  EXPECT_EQ(wyrcget("ENCODING", 8, 0, 0, WYR_GET_MEMORY, &p, &len, &opt_world::reb), 0);
  EXPECT_STREQ(p, "LATIN9");
  EXPECT_EQ(opt_world::outstanding, before + 3);  // node, text, the copy
  EXPECT_EQ(wyrfree(&opt_world::reb, p), 0);
  EXPECT_EQ(wyrfree(nullptr, p), 0);             // nothing to do without a run environment
  vyr_clear_option(WYR_SUPV, 11);                // ENCODING
  EXPECT_EQ(opt_world::outstanding, before);
  EXPECT_EQ(query("ENCODING").rc, WYWDEFVL);
}

TEST_F(Options, DelegatedRegistryForwardsButNeverToItself) {
  opt_world::yr.flags |= YR_FDELEGATED;
  // The slots still hold the registry's own services: served here, no loop.
  EXPECT_EQ(query("XCMD").text, "ON");
  static int calls;
  calls = 0;
  struct fake {
    static wrcode get(const char *, int32_t, word, word, word, char **, int32_t *len, word *,
                      void *) {
      calls++;
      *len = 0;
      return 0x1234;
    }
  };
  opt_world::printv[YP_SOPTCGEF] = qw((void *)&fake::get);
  EXPECT_EQ(query("XCMD").rc, 0x1234);
  EXPECT_EQ(calls, 1);
  opt_world::yr.flags &= ~YR_FDELEGATED;
  EXPECT_EQ(query("XCMD").rc, 0);
}

TEST_F(Options, PathListsAsItems) {
  int32_t n = -1;
  char **items = nullptr;
  int32_t *lens = nullptr;
  EXPECT_EQ(hyr_get_paths("PATH", 4, &n, &items, &lens), 0);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(items, nullptr);
  set("PATH", "( /opt/img ./img (x) )");
  opt_world::gcb[GCB_WTSELF] = 0;
  EXPECT_EQ(hyr_get_paths("PATH", 4, &n, &items, &lens), 0);
  ASSERT_EQ(n, 3);
  // Items are expanded: a relative one is taken against the current directory.
  char cwd[4096];
  ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
  EXPECT_STREQ(items[0], "/opt/img");
  EXPECT_EQ(std::string(items[1]), std::string(cwd) + "/img");
  EXPECT_EQ(std::string(items[2]), std::string(cwd) + "/x)");  // a parenthesis inside an item belongs to it
  EXPECT_EQ(lens[2], (int32_t)strlen(cwd) + 3);
  hyr_free_paths(n, items, lens);
  // More items than the work arrays of old held: all of them come back.
  std::string many = "(";
  for (int i = 0; i < 300; i++) many += " /p" + std::to_string(i);
  many += " )";
  set("PATH", many.c_str());
  EXPECT_EQ(hyr_get_paths("PATH", 4, &n, &items, &lens), 0);
  ASSERT_EQ(n, 300);
  EXPECT_STREQ(items[299], "/p299");
  hyr_free_paths(n, items, lens);
  EXPECT_EQ(hyr_get_paths("NOSUCH", 6, &n, &items, &lens), WYEBOPNM);
  EXPECT_EQ(n, 0);
}

}  // namespace
