// The statement dispatcher's word lists and the line-mode layout of a
// request text, over a bare global control block: a print vector whose
// slot 1 hands out the tokens of a statement and whose slot 0 records the
// log, and a checking pool as the run environment's pool.
#include "options.h"
#include "vuint.h"
#include "checkpool.h"
#include "tasks.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <string>
#include <vector>

namespace {

word gcb[GCB_WORDS];
word printv[YP_SLOTS];
std::vector<std::string> logged;
std::vector<YS_TOKEN> toks;
size_t next_tok;

YS_TOKEN *tk_next(void *) {
  YS_TOKEN *t = &toks[next_tok];
  if (next_tok + 1 < toks.size()) next_tok++;
  return t;
}

int32_t log0(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const char *s = va_arg(ap, const char *);
  va_end(ap);
  logged.push_back(s ? s : "");
  return 0;
}

// Tokens of a statement: words split at blanks; a word in quotes is one
// quoted token; ";" alone is the special token.
void statement(const std::vector<std::string> &words) {
  static std::vector<std::string> keep;
  keep = words;
  toks.clear();
  for (const std::string &w : keep) {
    YS_TOKEN t{};
    t.kind = w[0] == '\'' ? YS_TQUOTED : w == ";" ? YS_TSPECIAL : YS_TNAME;
    t.text = w.c_str();
    t.len = (uint16_t)w.size();
    t.blanks = 1;
    toks.push_back(t);
  }
  YS_TOKEN e{};
  e.kind = YS_TEND;
  e.text = "";
  toks.push_back(e);
  next_tok = 0;
}

struct Statements : ::testing::Test {
  TestPool pool;
  void SetUp() override {
    memset(gcb, 0, sizeof gcb);
    memset(printv, 0, sizeof printv);
    printv[YP_STKNEXT] = qw((void *)tk_next);
    printv[YP_SLOG] = qw((void *)log0);
    gcb[GCB_PRINTV] = qw(printv);
    gcb[GCB_REBPOOL] = qw(&pool.p);
    v_global_gcb_anchor = gcb;
    logged.clear();
  }
  void TearDown() override {
    EXPECT_TRUE(pool.live.empty()) << "wystmt left memory behind";
    v_global_gcb_anchor = nullptr;
  }
};

TEST_F(Statements, WordLists) {
  std::vector<std::string> forty = {"WMMARK"};
  std::string forty_log = "NOTE: vm_mark is not available: 40 words [WMMARK]";
  for (int i = 2; i <= 40; i++) {
    forty.push_back("w" + std::to_string(i));
    forty_log += " [w" + std::to_string(i) + "]";
  }
  struct row {
    const char *what;
    std::vector<std::string> words;
    wrcode rc;
    std::string log;
    size_t left;  // index of the token the dispatcher stopped at
  } rows[] = {
      {"quoted word and the end at ;", {"WMSNAP", "'a b'", "c", ";", "put"}, YS_ENOTBUILT,
       "NOTE: vmsnap2 is not available: 3 words [WMSNAP] [a b] [c]", 4},
      {"no word list, statement still read", {"WMLEAK", "x", "y", ";", "next"}, YS_ENOTBUILT,
       "NOTE: vm_leak is not available: 0 words", 4},
      {"unknown keyword", {"WMFOO", "x"}, WYESTMTR, "", 1},
      {"forty words grow the list", forty, YS_ENOTBUILT, forty_log, 40},
      {"blank-padded keyword", {"CDE  "}, YS_ENOTBUILT, "NOTE: vacde is not available: 1 words [CDE  ]", 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.what);
    statement(r.words);
    logged.clear();
    EXPECT_EQ(wystmt(nullptr), r.rc);
    EXPECT_EQ(logged.empty() ? "" : logged[0], r.log);
    EXPECT_EQ(next_tok, r.left);
    EXPECT_TRUE(pool.live.empty());
  }
}

TEST_F(Statements, MemoryRunsOutAnywhere) {
  std::vector<std::string> words = {"WMSNAP"};
  for (int i = 0; i < 40; i++) words.push_back("x" + std::to_string(i));
  // Each allocation in turn fails: the handler is not called and nothing
  // stays allocated.
  for (int k = 0; k < 44; k++) {
    SCOPED_TRACE(k);
    statement(words);
    logged.clear();
    pool.failafter = k;
    EXPECT_EQ(wystmt(nullptr), W_ENOMEM);
    EXPECT_TRUE(logged.empty());
    EXPECT_TRUE(pool.live.empty());
  }
  pool.failafter = -1;
}

std::string layout(int32_t kind, const char *text, std::string *letters = nullptr) {
  char out[2048];
  char l[VU_CHOICES];
  int32_t n = 0;
  int32_t len = vu_format_request(kind, text, out, sizeof out, l, &n);
  if (letters) *letters = std::string(l, (size_t)n);
  return std::string(out, (size_t)len);
}

TEST(RequestLayout, Choices) {
  std::string letters;
  EXPECT_EQ(layout(0, "#Continue?#Yyes#Nno", &letters), "\nContinue?\n  Yyes\n  Nno\n");
  EXPECT_EQ(letters, "YN");
  EXPECT_EQ(layout(0, "*Pick*aone*b two", &letters), "\nPick\n  Aone\n  B two\n");
  EXPECT_EQ(letters, "AB");
  EXPECT_EQ(layout(0, "#no choices", &letters), "\nno choices\n");
  EXPECT_EQ(letters, "");
  // A marker not followed by a letter or digit is text.
  EXPECT_EQ(layout(0, "#a # b#Xx", &letters), "\na # b\n  Xx\n");
  EXPECT_EQ(letters, "X");
}

TEST(RequestLayout, AtMost36Choices) {
  std::string text = "#Q";
  const char *al = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd";
  for (int i = 0; i < 40; i++) text += std::string("#") + al[i] + "x";
  std::string letters;
  layout(0, text.c_str(), &letters);
  EXPECT_EQ(letters, std::string(al, 36));
}

TEST(RequestLayout, LinesAndTotal) {
  std::string longline(100, 'a');
  EXPECT_EQ(layout(3, longline.c_str()), "\n" + std::string(61, 'a') + "\n" + std::string(39, 'a'));
  // A line feed of the text breaks the line; no blanks are written for the indent.
  EXPECT_EQ(layout(1, "one\ntwo"), "\none\ntwo");
  // The whole text stops once the lines' counts pass 1,024: a later line
  // counts its line feed too, so it holds 60 characters; 17 lines are kept.
  std::string huge(3000, 'b');
  std::string out = layout(3, huge.c_str());
  EXPECT_EQ(out, "\n" + std::string(61, 'b') + [] {
    std::string s;
    for (int i = 0; i < 16; i++) s += "\n" + std::string(60, 'b');
    return s;
  }() + "\n");
}

}  // namespace

namespace {

// A session layer that takes over the registry (wysxrtn 9) empties the whole
// pass list, not only its first node.
TEST_F(Statements, RegistryTakeOverEmptiesThePassList) {
  static YRGCB reg;
  static WYR_DESC desc;
  memset(&reg, 0, sizeof reg);
  memset(&desc, 0, sizeof desc);
  WYR_PNODE n3{}, n2{}, n1{};
  n1.next = &n2;
  n2.next = &n3;
  desc.pass = &n1;
  reg.desc = &desc;
  gcb[GCB_YRGCB] = qw(&reg);
  word vec[58];
  memcpy(vec, printv, sizeof vec);
  EXPECT_EQ(wysxrtn(9, vec), 0);
  EXPECT_EQ(desc.pass, nullptr);
  EXPECT_TRUE(reg.flags & YR_FDELEGATED);
  EXPECT_EQ(wysxrtn(-9, vec), 0);
  gcb[GCB_YRGCB] = 0;
}

}  // namespace

namespace {

// While the task manager holds an emulated attention response, a selection
// is answered with it: its letter's index, or 0x8000480E when the text has
// no such choice; the reply is the response upper-cased.
TEST_F(Statements, EmulatedAttentionAnswersSelections) {
  static WTTGCB tg;
  memset(&tg, 0, sizeof tg);
  gcb[GCB_TGCB] = qw(&tg);
  struct row {
    word held;
    char resp;
    int32_t kind;
    const char *text;
    wrcode rc;
    int32_t result;
    char reply;
  } rows[] = {
      {1, 'n', 0, "#Continue?#Yyes#Nno", 0, 1, 'N'},
      {1, 'Y', 0, "#Continue?#Yyes#Nno", 0, 0, 'Y'},
      {1, 'x', 0, "#Continue?#Yyes#Nno", VU_EREQUEST, 0, 'X'},
      {1, 'c', 0, "#no choice", VU_EREQUEST, 0, 'C'},
      // Nothing held, no display block: line mode cannot ask.
      {0, 'n', 0, "#Continue?#Yyes#Nno", VU_EREQUEST, -5, '?'},
      {1, 'n', 7, "#Continue?#Yyes#Nno", VU_EREQUEST, -5, '?'},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.text + std::string(" ") + r.resp);
    tg.hs.cntlc.resp = r.held ? r.resp : 0;
    char reply[4] = {'?', 0, 0, 0};
    int32_t result = -5;
    EXPECT_EQ(vurrqst(r.kind, r.text, "title", reply, &result, 4), r.rc);
    EXPECT_EQ(result, r.result);
    EXPECT_EQ(reply[0], r.reply);
  }
  gcb[GCB_TGCB] = 0;
}

}  // namespace
