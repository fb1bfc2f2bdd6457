// Value converters, the tokenizer, the run-mode decision and the list
// callbacks of the registry.
#include "optworld.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct C32 { const char *text; uint32_t rc; int32_t value; };
TEST(Converters, Wyrst2l) {
  const C32 cases[] = {
      {"16K", 0, 16384}, {"1.5K", 0, 1536}, {"1G", 0, 1073741824}, {"2G", WYEBOPVL, 0},
      {"0T", 0, 0}, {"-5K", 0, -5120}, {"FFX", WYEBOPVL, 0}, {"7FFFFFFFX", 0, 2147483647},
      {"07FFFFFFFX", 0, 2147483647}, {"80000000X", WYEBOPVL, 0}, {"080000000X", WYEBOPVL, 0},
      {"max", WYWMAXVL, 0}, {"MIN", WYWMINVL, 0}, {"MAXIMUM", WYEBOPVL, 0}, {"1.5", WYEBOPVL, 0},
      {"  42  ", 0, 42}, {"", WYEBOPVL, 0}, {"12 Q", WYEBOPVL, 0},
      // Multiplied numbers are bounded alike on both sides.
      {"2097151K", 0, 2147482624}, {"-2097151K", 0, -2147482624}, {"-2097152K", WYEBOPVL, 0},
      {"-3T", WYEBOPVL, 0}, {"-2G", WYEBOPVL, 0},
  };
  for (const C32 &c : cases) {
    int32_t v = 99;
    EXPECT_EQ((uint32_t)wyrst2l(c.text, (int32_t)strlen(c.text), &v), c.rc) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

struct C64 { const char *text; uint32_t rc; int64_t value; };
TEST(Converters, Wyrst26) {
  const C64 cases[] = {
      {"3T", 0, 3298534883328LL}, {"-1.5 K", 0, -1536}, {"7FFFFFFFFFFFFFFFX", 0, INT64_MAX},
      {"8000000000000000X", WYEBOPVL, 0}, {"8388607T", 0, 8388607LL << 40},
      {"-8388607T", 0, -(8388607LL << 40)}, {"-8388608T", WYEBOPVL, 0}, {"1.5", WYEBOPVL, 0},
  };
  for (const C64 &c : cases) {
    int64_t v = 99;
    EXPECT_EQ((uint32_t)wyrst26(c.text, (int32_t)strlen(c.text), &v), c.rc) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
}

TEST(Converters, Wyrst2d) {
  double d = 1;
  EXPECT_EQ((uint32_t)wyrst2d("2.5", 3, &d), (uint32_t)0u);
  EXPECT_EQ(d, 2.5);
  EXPECT_EQ((uint32_t)wyrst2d("mi", 2, &d), (uint32_t)WYWDMIN);
  EXPECT_EQ((uint32_t)wyrst2d("MA", 2, &d), (uint32_t)WYWDMAX);
  EXPECT_EQ((uint32_t)wyrst2d("abc", 3, &d), (uint32_t)WYEBOPVL);
  EXPECT_EQ((uint32_t)wyrst2d("0x10", 4, &d), (uint32_t)WYEBOPVL);
}

std::vector<std::string> tokens(std::string text) {
  WYR_TOKCTX ctx;
  WYR_SRCSTATE src;
  wyr_tkinit(&ctx, &src, text.data(), (int32_t)text.size());
  std::vector<std::string> out;
  for (;;) {
    wrcode rc = wyrgttk(&ctx);
    if ((uint32_t)rc == WYWPCEOT) break;
    out.push_back((uint32_t)rc == WYWPCEOV ? "|" : std::string(ctx.text, (size_t)ctx.len));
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
  EXPECT_EQ((uint32_t)hyrmode(&m, "__STDIN__", 9), WYWNEWVL);
  EXPECT_EQ(m, WYR_MLINE);
}

}  // namespace
