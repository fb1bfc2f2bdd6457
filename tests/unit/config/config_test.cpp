// Value converters, the tokenizer, the run-mode decision and the list
// callbacks of the registry.
#include "optworld.h"
#include "hyrint.h"
#include <gtest/gtest.h>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

struct C32 { const char *text; wrcode rc; int32_t value; };
TEST(Converters, Wyrst2l) {
  const C32 cases[] = {
      {"16K", 0, 16384}, {"1.5K", 0, 1536}, {"1G", 0, 1073741824}, {"2G", WYEBOPVL, 0},
      {"0T", 0, 0}, {"-5K", 0, -5120}, {"FFX", WYEBOPVL, 0}, {"7FFFFFFFX", 0, 2147483647},
      {"07FFFFFFFX", 0, 2147483647}, {"80000000X", WYEBOPVL, 0}, {"080000000X", WYEBOPVL, 0},
      {"max", WYWMAXVL, 0}, {"MIN", WYWMINVL, 0}, {"MAXIMUM", WYEBOPVL, 0}, {"1.5", WYEBOPVL, 0},
      {"  42  ", 0, 42}, {"", WYEBOPVL, 0}, {"12 Q", WYEBOPVL, 0},
      // A multiplied number lies within the 32-bit range, its least value
      // included; a number of terabytes below 1 is 0.
      {"2097151K", 0, 2147482624}, {"-2097151K", 0, -2147482624}, {"2097152K", WYEBOPVL, 0},
      {"-2097152K", 0, INT32_MIN}, {"-2097153K", WYEBOPVL, 0}, {"-2G", 0, INT32_MIN},
      {"-3G", WYEBOPVL, 0}, {"2047M", 0, 2047 << 20}, {"2048M", WYEBOPVL, 0},
      {"-2048M", 0, INT32_MIN}, {"-2049M", WYEBOPVL, 0}, {"-3T", 0, 0}, {"1T", WYEBOPVL, 0},
  };
  for (const C32 &c : cases) {
    int32_t v = 99;
    EXPECT_EQ(wyrst2l(c.text, (int32_t)strlen(c.text), &v), c.rc) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

struct C64 { const char *text; wrcode rc; int64_t value; };
TEST(Converters, Wyrst26) {
  const C64 cases[] = {
      {"3T", 0, 3298534883328LL}, {"-1.5 K", 0, -1536}, {"7FFFFFFFFFFFFFFFX", 0, INT64_MAX},
      {"8000000000000000X", WYEBOPVL, 0}, {"8388607T", 0, 8388607LL << 40},
      {"-8388607T", 0, -(8388607LL << 40)}, {"-8388608T", 0, INT64_MIN},
      {"-8388609T", WYEBOPVL, 0}, {"8388608T", WYEBOPVL, 0}, {"-8589934592G", 0, INT64_MIN},
      {"-8589934593G", WYEBOPVL, 0}, {"1.5", WYEBOPVL, 0},
  };
  for (const C64 &c : cases) {
    int64_t v = 99;
    EXPECT_EQ(wyrst26(c.text, (int32_t)strlen(c.text), &v), c.rc) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Converters, Wyrst2d) {
  double d = 1;
  EXPECT_EQ(wyrst2d("2.5", 3, &d), (uint32_t)0u);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ(wyrst2d("mi", 2, &d), WYWDMIN);
  EXPECT_EQ(wyrst2d("MA", 2, &d), WYWDMAX);
  EXPECT_EQ(wyrst2d("abc", 3, &d), WYEBOPVL);
  EXPECT_EQ(wyrst2d("0x10", 4, &d), WYEBOPVL);
}

std::vector<std::string> tokens(std::string text) {
  WYR_TOKCTX ctx;
  WYR_SRCSTATE src;
  wyr_tkinit(&ctx, &src, text.data(), (int32_t)text.size());
  std::vector<std::string> out;
  for (;;) {
    wrcode rc = wyrgttk(&ctx);
    if (rc == WYWPCEOT) break;
    out.push_back(rc == WYWPCEOV ? "|" : std::string(ctx.text, (size_t)ctx.len));
  }
  return out;
}

TEST(Tokenizer, Tokens) {
  using V = std::vector<std::string>;
  EXPECT_EQ(tokens("-A 1 -B=x;-C"), (V{"-A", "1", "|", "-B", "=", "x", "|", ";", "|", "-C"}));
  EXPECT_EQ(tokens("-N -5"), (V{"-N", "-5"}));  // a dash before a digit is a number
  EXPECT_EQ(tokens("# c\n-A /* x */ 'it''s' \"q\"x (a\tb)"),
            (V{"-A", "'it''s'", "\"q\"x", "(a b)"}));
  EXPECT_EQ(tokens("-A #x"), (V{"-A", "#x"}));  // '#' is a comment only at a line start
  EXPECT_EQ(tokens("-A 'open"), (V{"-A"}));
}

TEST(Tokenizer, UnclosedTextsAreFound) {
  int32_t at = -1;
  opt_world::boot();
  EXPECT_EQ(wyr_tkcheck("-A 'x", 5, &at), 1);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(wyr_tkcheck("-A /* x", 7, &at), 2);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(wyr_tkcheck("-A 'x' /* y */", 14, &at), 0);
  EXPECT_EQ(wyr_tkcheck("-A (x (y) -B", 12, &at), 3);
  EXPECT_EQ(at, 3);
  EXPECT_EQ(wyr_tkcheck("-A (x (y)) -B '('", 17, &at), 0);
}

// A pass list from names, newest first.
struct PLIST {
  std::vector<WYR_PNODE *> nodes;
  WYR_PNODE *head = nullptr;
  explicit PLIST(std::vector<const char *> names) {
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
      WYR_PNODE *n = (WYR_PNODE *)calloc(1, sizeof(WYR_PNODE));
      n->namelen = (word)strlen(*it);
      n->name = (char *)malloc(n->namelen + 1);
      memcpy(n->name, *it, n->namelen + 1);
      n->reb = &opt_world::reb;
      n->next = head;
      head = n;
    }
  }
  std::vector<std::string> names() const {
    std::vector<std::string> v;
    for (WYR_PNODE *n = head; n; n = n->next) v.emplace_back(n->name, n->namelen);
    return v;
  }
};

TEST(RunMode, Decisions) {
  opt_world::boot();
  using V = std::vector<std::string>;
  {
    PLIST l({"XCMD", "OBJECTSERVER"});
    int32_t mode = 0;
    wyrmode(&l.head, &mode, nullptr);
    EXPECT_EQ(mode, WYR_MOBJSRV);
    EXPECT_EQ(l.names(), (V{"NODMR", "NODMSEXP", "NOEXPLORER", "XCMD", "OBJECTSERVER"}));
  }
  {
    PLIST l({"NODMS", "DMS"});
    int32_t mode = 0;
    wyrmode(&l.head, &mode, nullptr);
    EXPECT_EQ(mode, WYR_MLINE);
    EXPECT_EQ(l.names(), (V{"NOOBJECTSERVER", "NODMR", "NODMSEXP", "NOEXPLORER", "NODMS", "DQUOTE"}));
  }
  {
    PLIST l({"DMS", "SYSIN"});
    int32_t mode = 0;
    wyrmode(&l.head, &mode, nullptr);
    EXPECT_EQ(mode, WYR_MBATCH);
    EXPECT_EQ(l.names()[4], "DQUOTE");
  }
  {
    PLIST l({"XCMD"});
    int32_t mode = -1;
    wyrmode(&l.head, &mode, nullptr);
    EXPECT_EQ(mode, WYR_MLINE);
    EXPECT_EQ(l.names(), (V{"XCMD"}));
  }
  int32_t m = WYR_MBATCH;
  EXPECT_EQ(hyrmode(&m, "__stdin__", 9), 0);
  EXPECT_EQ(m, WYR_MBATCH);
  EXPECT_EQ(hyrmode(&m, "__STDIN__", 9), WYWNEWVL);
  EXPECT_EQ(m, WYR_MLINE);
}

// The registry with the host rows and the supervisor routines in their
// callback slots, as the configuration step installs them.
void boot_host() {
  opt_world::boot();
  static WYR_CBSLOT slots[WYR_NHOSTCB];
  static WYR_CBSLOT *table[WYR_NHOST];
  memset(slots, 0, sizeof slots);
  memset(table, 0, sizeof table);
  const WYR_CBROW *rows = hyr_box_cb_routines();
  for (int i = 0; i < WYR_NHOSTCB; i++) {
    if (rows[i].index >= (word)WYR_NHOST) continue;
    slots[i].parse = rows[i].parse;
    slots[i].validate = rows[i].validate;
    slots[i].notify = rows[i].notify;
    table[rows[i].index] = &slots[i];
  }
  opt_world::yr.nhost = WYR_NHOST;
  opt_world::yr.hostslots = table;
  opt_world::yr.desc->hostslots = table;
  hyr_install_supv_routines(&opt_world::yr);
}

void parse_as(const char *text, word source) {
  std::string s(text);
  ASSERT_EQ(vyr_parse_string(s.data(), (int32_t)s.size(), source, &opt_world::reb), 0) << text;
}
void cmd(const char *text) { parse_as(text, WYR_SCMDLINE); }

std::string env(const char *name) {
  const char *v = getenv(name);
  return v ? v : "<unset>";
}

class Callbacks : public ::testing::Test {
 protected:
  void SetUp() override { boot_host(); }
  void TearDown() override {
    opt_world::clear_lists();
    EXPECT_EQ(opt_world::badfrees, 0);
  }
};

// Each row: option strings given in turn on the command line, then the
// option whose value is checked and the value it must hold.
struct LISTCASE {
  std::vector<const char *> given;
  const char *option;
  const char *value;
};
TEST_F(Callbacks, ListsAccumulateInsertAndAppend) {
  const LISTCASE cases[] = {
      // Path lists: repeated settings accumulate, the newest last.
      {{"-BUNDLE a", "-BUNDLE b", "-BUNDLE (c d)"}, "BUNDLE", "( a b c d )"},
      {{"-BUNDLE (c d)"}, "BUNDLE", "c d"},
      {{"-JREOPTIONS x"}, "JREOPTIONS", "( x )"},
      {{"-JREOPTIONS x", "-JREOPTIONS=y"}, "JREOPTIONS", "( x y )"},
      // INS_ options put the new value in front of the named option's list.
      {{"-INS_MAPS (a b)", "-INS_MAPS y"}, "MAPS", "( 'y' a b )"},
      {{"-INS_MAPS (a b)", "-INS_MAPS y", "-APPEND MAPS z"}, "MAPS", "( 'y' a b 'z' )"},
      {{"-MAPS (a b)", "-INS_MAPS ()"}, "MAPS", "(a b)"},
      {{"-INS_MAPS (p q)"}, "MAPS", "( p q )"},
      {{"-INS_MAPS 'p'"}, "MAPS", "'p'"},
      {{"-MAPS one", "-INS_MAPS (p q)"}, "MAPS", "( p q one )"},
      // INSERT and APPEND: into an option with no value, or before or after it.
      {{"-INSERT MAPS x"}, "MAPS", "'x'"},
      {{"-APPEND maps x"}, "MAPS", "'x'"},
      {{"-SAMPLOC (s1 s2)", "-INSERT SAMPLOC s0"}, "SAMPLOC", "( 's0' s1 s2 )"},
      {{"-SAMPLOC s1", "-APPEND SAMPLOC (s2 s3)"}, "SAMPLOC", "( 's1' s2 s3 )"},
      {{"-INSERT MAPS x", "-INSERT MAPS w"}, "MAPS", "( 'w' 'x' )"},
  };
  for (const LISTCASE &c : cases) {
    boot_host();
    for (const char *g : c.given) cmd(g);
    optval v = query(c.option);
    EXPECT_EQ(v.text, c.value) << c.given.back();
    EXPECT_EQ(v.source, WYR_SCMDLINE) << c.given.back();
    opt_world::clear_lists();
  }
}

TEST_F(Callbacks, InsertIntoAVariable) {
  unsetenv("QEL_T_INS");
  cmd("-INSERT SET QEL_T_INS b");
  EXPECT_EQ(env("QEL_T_INS"), "'b'");
  cmd("-INSERT SET QEL_T_INS a");
  EXPECT_EQ(env("QEL_T_INS"), "( 'a' 'b' )");
  cmd("-APPEND SET QEL_T_INS (c d)");
  EXPECT_EQ(env("QEL_T_INS"), "( 'a' 'b' c d )");
  cmd("-SET QEL_T_INS \"two words\"");
  EXPECT_EQ(env("QEL_T_INS"), "two words");
  unsetenv("QEL_T_INS");
}

TEST_F(Callbacks, RefusedInsertsNameTheirToken) {
  // The message shows the refused target alone, not the rest of the line.
  EXPECT_DEATH(cmd("-INSERT bogus x -XCMD"), "message 14,44 bogus INSERT\n");
  EXPECT_DEATH(cmd("-INSERT"), "message 14,44  INSERT\n");
}

// The NO form of LOG, as a session layer hands it to LOG's notify routine.
TEST_F(Callbacks, NoLogSetsTheNullDevice) {
  WYR_CALLBACK cb{};
  cb.reb = &opt_world::reb;
  cb.flags = 0;
  EXPECT_EQ(vyr_log(&cb), 0);
  EXPECT_EQ(opt_world::yr.nolog, 0u);  // the positive form does nothing
  cb.flags = WYR_CBCLEARED;
  EXPECT_EQ(vyr_log(&cb), 0);
  EXPECT_EQ(opt_world::yr.nolog, 1u);
  EXPECT_EQ(query("LOG").text, "/dev/null");
  EXPECT_EQ(vyr_print(&cb), 0);
  EXPECT_EQ(opt_world::yr.noprint, 1u);
  EXPECT_EQ(query("PRINT").text, "/dev/null");
}

// A run-time set names one option: a value that holds what looks like
// further options sets nothing else.
TEST_F(Callbacks, RunTimeSetReadsOneOption) {
  const char *v = "foo -NOXCMD -LINESIZE 99";
  ASSERT_EQ(wyrcset("EDITCMD", 7, 0, 0, 0, v, (int32_t)strlen(v), &opt_world::reb), 0);
  EXPECT_EQ(query("EDITCMD").text, "foo");
  EXPECT_EQ(query("XCMD").text, "ON");
  EXPECT_EQ(query("LINESIZE").rc, WYWDEFVL);
  v = "x;-NOXCMD";
  ASSERT_EQ(wyrcset("EDITCMD", 7, 0, 0, WYR_INTERNAL, v, (int32_t)strlen(v), &opt_world::reb), 0);
  EXPECT_EQ(query("EDITCMD").text, "x");
  EXPECT_EQ(query("XCMD").text, "ON");
  // A value in quotes keeps all of it.
  v = "\"foo -NOXCMD\"";
  ASSERT_EQ(wyrcset("EDITCMD", 7, 0, 0, 0, v, (int32_t)strlen(v), &opt_world::reb), 0);
  EXPECT_EQ(query("XCMD").text, "ON");
  // An option's own value of several tokens is still read whole.
  v = "a b";
  ASSERT_EQ(wyrcset("WTDEBUG", 7, 0, 0, 0, v, (int32_t)strlen(v), &opt_world::reb), 0);
  EXPECT_EQ(query("WTDEBUG").text, "a b");
  // The command line still reads all its options.
  cmd("-EDITCMD e -NOXCMD");
  EXPECT_EQ(query("XCMD").text, "OFF");
}

// Options that a run-time set may not touch are still read from the options
// variable and the restricted files (whose sources share the run-time bit),
// and the rest of their text is not lost.
TEST_F(Callbacks, RunTimeOnlyRefusalsSparesOtherSources) {
  for (word source : {WYR_SENVVAR, WYR_SRESTRICT, WYR_SCMDLINE}) {
    boot_host();
    parse_as("-V6GUIMODE -DQUOTE -EDITCMD x", source);
    EXPECT_EQ(query("EDITCMD").text, "x") << std::hex << source;
    EXPECT_EQ(query("EDITCMD").source, source);
    opt_world::clear_lists();
  }
  EXPECT_EQ(wyrcset("V6GUIMODE", 9, 0, 0, 0, nullptr, 0, &opt_world::reb), WYERTREFUSE);
}

// The escaped command line never shows a secret value, in any form the
// parser reads; an option that is not secret, and a value that only looks
// like one, are shown as given.
struct MCASE {
  std::vector<std::string> args;
  const char *shown;
};
TEST_F(Callbacks, EscapedLineMasksSecrets) {
  const MCASE cases[] = {
      {{"-SSLPVTKEYPASS", "s1", "-X"}, "-SSLPVTKEYPASS xxxxxxxx -X"},
      {{"-EMAILPW=s2", "next"}, "-EMAILPW=xxxxxxxx next"},
      {{"-METAPASS", "=", "s3", "next"}, "-METAPASS = xxxxxxxx next"},
      {{"-METAPASS", "=s4", "next"}, "-METAPASS =xxxxxxxx next"},
      {{"-EMAILPW=", "s5", "next"}, "-EMAILPW= xxxxxxxx next"},
      {{"\x01" "emailpw", "s6", "next"}, "\x01" "emailpw xxxxxxxx next"},
      {{"-$metapass", "s7"}, "-$metapass xxxxxxxx"},
      {{"-EDITCMD", "open", "s8"}, "-EDITCMD open s8"},
      {{"EMAILPW", "plain"}, "EMAILPW plain"},
  };
  for (const MCASE &c : cases) {
    std::vector<char *> argv;
    for (const std::string &a : c.args) argv.push_back(const_cast<char *>(a.c_str()));
    char out[256];
    int32_t len = -1;
    ASSERT_EQ(quotev((int)argv.size(), argv.data(), out, (int32_t)sizeof out, &len), 0);
    EXPECT_EQ(std::string(out, (size_t)len), c.shown) << c.args[0];
  }
}

// Values set internally are quoted when they would not survive re-parsing.
struct QCASE {
  const char *in, *out;
};
TEST(HostConfig, QuotedValues) {
  opt_world::boot();
  const QCASE cases[] = {
      {"/plain/path", "/plain/path"}, {"/home/a b/x", "\"/home/a b/x\""}, {"", "\"\""},
      {"-starts", "\"-starts\""},     {"say\"hi\"", "\"say\"\"hi\"\"\""}, {"a;b", "\"a;b\""},
      {"a=b", "\"a=b\""},             {"(x", "\"(x\""},                 {"a/*b", "\"a/*b\""},
      {"x(y)", "x(y)"},
  };
  for (const QCASE &c : cases) {
    int32_t n = -1;
    char *q = vyr_quote_value(&opt_world::reb, c.in, (int32_t)strlen(c.in), &n);
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(std::string(q, (size_t)n), c.out) << c.in;
    // Re-parsed, it stays the one value token after its option.
    std::string q2(q, (size_t)n);
    vyr_free(&opt_world::reb, q, (uint32_t)n + 1);
    EXPECT_EQ(tokens("-LOG " + q2 + " -X"), (std::vector<std::string>{"-LOG", q2, "|", "-X"}))
        << c.in;
  }
  EXPECT_EQ(opt_world::badfrees, 0);
}

// Every source that set PATH has a slot; the newest comes first, and
// sources beyond the eighth still take part.
TEST(HostConfig, PathSourcesCombine) {
  for (int count : {1, 2, 7, 8, 9, 10}) {
    boot_host();
    hyr_reset_path_slots();
    std::string want = count > 1 ? "( " : "";
    for (int i = 0; i < count; i++) {
      std::string t = "-PATH /p" + std::to_string(i) + (i % 2 ? " -PATH /q" + std::to_string(i) : "");
      process_options("test", t.c_str(), (int32_t)t.size(), WYR_SCONFIG);
      EXPECT_EQ(query("PATH", WYR_SET_ONLY).rc, (wrcode)0x8000601B);  // moved to its slot
    }
    std::vector<std::string> items;
    for (int i = count - 1; i >= 0; i--) {
      items.push_back("/p" + std::to_string(i));
      if (i % 2) items.push_back("/q" + std::to_string(i));
    }
    // The newest source first; within one source, the order given.
    for (size_t k = 0; k < items.size(); k++) want += (k ? " " : "") + items[k];
    if (count > 1) want += " )";
    convert_path(true);
    EXPECT_EQ(hyr_path_slots(), count < 8 ? count : 8);
    optval v = query("PATH");
    EXPECT_EQ(v.text, want) << count;
    EXPECT_EQ(v.source, WYR_SCONFIG);
    opt_world::clear_lists();
  }
  hyr_reset_path_slots();
}

int32_t logh(void *, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int at = va_arg(ap, int);
  const char *src = va_arg(ap, const char *);
  va_end(ap);
  fprintf(stderr, "logh %s|%d|%s\n", format, at, src);
  return 0;
}

TEST(HostConfig, UnclosedTextInAFileEndsTheStartUp) {
  opt_world::boot();
  opt_world::printv[YP_SLOGH] = qw((void *)&logh);
  const char *t = "-EDITCMD 'x\n-XCMD";
  EXPECT_DEATH(process_options("my.cfg", t, (int32_t)strlen(t), WYR_SCONFIG),
               "quoted string .* not closed.\\|10\\|my.cfg");
  t = "-EDITCMD x /* y";
  EXPECT_DEATH(process_options("r.cfg", t, (int32_t)strlen(t), WYR_SRESTRICT),
               "comment .* not closed.\\|12\\|r.cfg");
  t = "-EDITCMD x\n-XCMD 'y";
  EXPECT_DEATH(process_options("QELV9_OPTIONS", t, (int32_t)strlen(t), WYR_SENVVAR),
               "quoted string .* not closed.\\|18\\|QELV9_OPTIONS");
  t = "-MAPS (a b\n-XCMD";
  EXPECT_DEATH(process_options("my.cfg", t, (int32_t)strlen(t), WYR_SCONFIG),
               "parenthesis .* not closed.\\|7\\|my.cfg");
}

// Log and listing names that name a directory become files there named
// after the program; ALTLOG and ALTPRINT do so even without a program file.
TEST(HostConfig, LogAndListingDirectoriesBecomeFiles) {
  boot_host();
  opt_world::gcb[GCB_WTSELF] = 0;
  char tmpl[] = "/tmp/qelcfgXXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  std::string dir = std::string(tmpl) + "/with blank";
  ASSERT_EQ(mkdir(dir.c_str(), 0700), 0);
  std::string prog = dir + "/job.qel";
  auto quoted = [](const std::string &s) { return "\"" + s + "\""; };
  parse_as(("-SYSIN " + quoted(prog)).c_str(), WYR_SCMDLINE);
  parse_as(("-LOG " + quoted(dir) + " -PRINT " + quoted(dir + "/list.txt") + " -ALTLOG " +
            quoted(dir)).c_str(),
           WYR_SCMDLINE);
  host_nonpc_options();
  // Names with blanks are set in quotes, so that they stay one value.
  EXPECT_EQ(query("LOG").text, quoted(dir + "/job.log"));
  EXPECT_EQ(query("PRINT").text, quoted(dir + "/list.txt"));  // not a directory: unchanged
  EXPECT_EQ(query("ALTLOG").text, quoted(dir + "/job.log"));
  EXPECT_EQ(query("ALTPRINT").text, "");
  opt_world::clear_lists();
  // Without a program file only the ALT names take a file name.
  boot_host();
  opt_world::gcb[GCB_WTSELF] = 0;
  parse_as(("-LOG " + quoted(dir) + " -ALTPRINT " + quoted(dir)).c_str(), WYR_SCMDLINE);
  host_nonpc_options();
  EXPECT_EQ(query("LOG").text, quoted(dir));
  EXPECT_EQ(query("ALTPRINT").text, quoted(dir + "/qel.lst"));
  opt_world::clear_lists();
  rmdir(dir.c_str());
  rmdir(tmpl);
}

}  // namespace

