// Library and member option bags: one table of option texts, fed through a
// token service in the print vector, with the record fields they must set
// or the codes they must answer.
#include <cstdlib>
#include <string>
#include <vector>
#include "dlworld.h"

namespace {

// Splits a text into tokens and serves as the context of the token services below. "BLKSIZE=8192"
// gives a name, a special, a number and the end token; "4K" gives the number 4 and the name K. The
// position at is the index of the next token to be read.
struct Tokens {
  std::vector<YS_TOKEN> t;
  std::vector<std::string> texts;
  size_t at = 0;
  explicit Tokens(const std::string &s) {
    texts.reserve(64);
    for (size_t i = 0; i < s.size();) {
      if (s[i] == ' ') { i++; continue; }
      size_t j = i;
      uint16_t kind;
      if (strchr(";=(),", s[i])) { j = i + 1; kind = YS_TSPECIAL; }
      else if (isdigit((unsigned char)s[i])) { while (j < s.size() && isdigit((unsigned char)s[j])) j++; kind = YS_TNUMBER; }
      else { while (j < s.size() && !strchr(" ;=(),", s[j])) j++; kind = YS_TNAME; }
      texts.push_back(s.substr(i, j - i));
      t.push_back(YS_TOKEN{kind, (uint16_t)(j - i), nullptr, 0, 0});
      i = j;
    }
    // The pointers are set only when texts is complete, since a string may hold its characters
    // inside itself and would move if the vector grew.
    for (size_t k = 0; k < t.size(); k++) t[k].text = texts[k].c_str();
    // The end token must be last: both token services fall back on it.
    t.push_back(YS_TOKEN{YS_TEND, 0, "", 0, 0});
  }
};

// Returns the current token and steps on, but never past the end token, so further calls keep
// returning that one.
YS_TOKEN *tk_next(void *ctx) {
  Tokens *k = (Tokens *)ctx;
  YS_TOKEN *r = &k->t[k->at];
  if (k->at + 1 < k->t.size()) k->at++;
  return r;
}
// Looks ahead without moving the position. A null prev gives the current token; otherwise prev
// must point into this vector, because its index is found by subtraction.
YS_TOKEN *tk_after(void *ctx, YS_TOKEN *prev, word) {
  Tokens *k = (Tokens *)ctx;
  if (!prev) return &k->t[k->at];
  size_t i = (size_t)(prev - k->t.data()) + 1;
  return i < k->t.size() ? &k->t[i] : &k->t.back();
}
// Converts just the len characters of the token and reports success in every case; the splitter
// makes number tokens of digits only.
int32_t tk_number(const YS_TOKEN *t, double *out) {
  *out = atof(std::string(t->text, t->len).c_str());
  return 0;
}

word printv[YP_SLOTS];

// Runs the real option parsers on the token services above by placing them in a copy of the print
// vector.
struct Bags : DataLib {
  word saved = 0;
  void SetUp() override {
    DataLib::SetUp();
    saved = gcb_word(GCB_PRINTV);
    word *old = gcb_ptr<word>(GCB_PRINTV);
    for (int i = 0; i < YP_SLOTS; i++) printv[i] = old ? old[i] : 0;
    printv[YP_STKNEXT] = qw((void *)tk_next);
    printv[YP_STKAFTER] = qw((void *)tk_after);
    printv[YP_STKNUMBER] = qw((void *)tk_number);
    printv[YP_SMLOG] = 0;
    gcb_word(GCB_PRINTV) = qw(printv);
  }
  void TearDown() override {
    gcb_word(GCB_PRINTV) = saved;
    DataLib::TearDown();
  }
  // Parses every option of the text into one record; the first failure ends.
  wrcode parse(const std::string &text, VC_LIBOPTS **rec, int32_t *used = nullptr) {
    Tokens k(text);
    wrcode rc = 0;
    for (;;) {
      // The parser moves the position while it reads, so the start is kept and the count it
      // reports decides where the next option begins. For "BLKSIZE=4096 PROXY=host" the first call
      // starts at 0 and reports 3, so the second starts at token 3.
      size_t start = k.at;
      int32_t n = 0;
      rc = wclpars(0x20202020, 0x20202020, nullptr, &k, &n, rec);
      if (used) *used = n;
      // A count of 0 without an error means there is no further option, as at a semicolon or the
      // end of the text.
      if (rc || n == 0) break;
      k.at = start + (size_t)n;  // the next option after the tokens consumed
    }
    return rc;
  }
};

TEST_F(Bags, LibraryOptionsSetTheirFieldsOrAnswerTheirCodes) {
  // An offset of 0 also marks the rows that must leave no record. The duration rows sit on both
  // sides of each limit: 0 and 10081 are refused, 1 and 10080 accepted. Page sizes take a suffix,
  // so 4K is stored as 4096.
  struct Case { const char *text; wrcode rc; size_t off; int32_t value; } cases[] = {
      {"BLKSIZE=8192", 0, offsetof(VC_LIBOPTS, blksize), 8192},
      {"BLK=8192", 0, offsetof(VC_LIBOPTS, blksize), 8192},
      {"BLKSZ=8192", 0, offsetof(VC_LIBOPTS, blksize), 8192},
      {"BLKSIZE 8192", WCEBOPVL, 0, 0},
      {"BLKSIZE=512", WCEBOPVL, 0, 0},
      {"LOCKDURATION=0", WCEBOPVL, 0, 0},
      {"LOCKDURATION=10081", WCEBOPVL, 0, 0},
      {"LOCKDURATION=1", 0, offsetof(VC_LIBOPTS, lockduration), 1},
      {"LOCKDURATION=10080", 0, offsetof(VC_LIBOPTS, lockduration), 10080},
      {"MINPAGESIZE=4K", 0, offsetof(VC_LIBOPTS, minpage), 4096},
      {"MAXPAGESIZE=1M", 0, offsetof(VC_LIBOPTS, maxpage), 1 << 20},
      {"OFFSET=8192", 0, offsetof(VC_LIBOPTS, hdrsize), 8192},
      {"FILELOCKS=CONTINUE", 0, offsetof(VC_LIBOPTS, lockmode), VC_LOCK_CONTINUE},
      {"FILELOCKS=NONE", 0, offsetof(VC_LIBOPTS, lockmode), VC_LOCK_NONE},
      {"FILELOCKS=SOMETIMES", WCEBOPVL, 0, 0},
      {"FILELOCKS=", WCEBOPVL, 0, 0},
      {"MVSDATALIB=DIRECTIFS", 0, offsetof(VC_LIBOPTS, mvs), VC_MVS_DIRECTIFS},
      {"WEBDAV", 0, offsetof(VC_LIBOPTS, webdav), 1},
      {"NOSUCH=1", WCEBOPNM, 0, 0},
      {"; BLKSIZE=8192", 0, 0, 0},
  };
  for (const Case &c : cases) {
    VC_LIBOPTS *rec = nullptr;
    EXPECT_EQ(c.rc, parse(c.text, &rec)) << c.text;
    if (c.rc || c.off == 0) {
      EXPECT_EQ(nullptr, rec) << c.text;  // nothing left behind by a first option
    } else {
      ASSERT_NE(nullptr, rec) << c.text;
      int32_t v;
      // Reads four bytes at the offset, so a field added to the table must be 32 bits wide.
      memcpy(&v, (char *)rec + c.off, 4);
      EXPECT_EQ(c.value, v) << c.text;
      ASSERT_NE(nullptr, rec->copy);
      memcpy(&v, (char *)rec->copy + c.off, 4);
      EXPECT_EQ(c.value, v) << c.text << " (copy)";
      // The copy has no copy of its own.
      EXPECT_EQ(nullptr, rec->copy->copy);
    }
    // rec is null in the refused rows, which wclpfre accepts.
    wclpfre(rec);
  }
}

TEST_F(Bags, PasswordAndUserNamesShareTheirFieldsAndAnEarlierRecordSurvivesALaterFailure) {
  for (const char *kw : {"PASSWORD", "PASS", "PW", "PWD"}) {
    VC_LIBOPTS *rec = nullptr;
    ASSERT_EQ(0, parse(std::string(kw) + "=secret", &rec)) << kw;
    ASSERT_NE(nullptr, rec->password);
    EXPECT_EQ("secret", std::string(rec->password, rec->passwordlen)) << kw;
    wclpfre(rec);
  }
  for (const char *kw : {"UID", "USER"}) {
    VC_LIBOPTS *rec = nullptr;
    ASSERT_EQ(0, parse(std::string(kw) + "=someone", &rec)) << kw;
    EXPECT_EQ("someone", std::string(rec->user, rec->userlen)) << kw;
    wclpfre(rec);
  }
  VC_LIBOPTS *rec = nullptr;
  // Four options succeed before the last one is refused. Only a record begun by the failing option
  // is dropped, so this one keeps its earlier values, and the second PW replaces the first.
  EXPECT_EQ(WCEBOPVL, parse("BLKSIZE=4096 PROXY=host PW=a PW=b LOCKDURATION=0", &rec));
  ASSERT_NE(nullptr, rec);
  EXPECT_EQ(4096, rec->blksize);
  EXPECT_EQ(0, rec->lockduration);
  EXPECT_EQ("b", std::string(rec->password, rec->passwordlen));
  // The record and its copy point to the same password text, not to two texts.
  EXPECT_EQ(rec->password, rec->copy->password);
  EXPECT_EQ("host", std::string(rec->proxy, rec->proxylen));
  WMPOOL *texts = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  (void)texts;
  EXPECT_EQ(0, wclpfre(rec));
  EXPECT_EQ(0, wclpfre(nullptr));
}

TEST_F(Bags, MemberOptionsHaveTheirOwnTable) {
  // PASSWORD is unknown here although libraries accept it. BLK is known, so its row fails on the
  // value and not on the name.
  struct { const char *text; wrcode rc; int32_t blk, dbg; } cases[] = {
      {"BLKSIZE=16384", 0, 16384, 0}, {"PKT_DEBUG", 0, 0, 1},
      {"PASSWORD=x", WCEBOPNM, 0, 0}, {"BLK=100", WCEBOPVL, 0, 0},
  };
  for (auto &c : cases) {
    Tokens k(c.text);
    VC_MEMOPTS *rec = nullptr;
    int32_t n = 0;
    EXPECT_EQ(c.rc, wcparse(0, 0, 0, &k, &n, &rec)) << c.text;
    if (c.rc) {
      EXPECT_EQ(nullptr, rec);
    } else {
      ASSERT_NE(nullptr, rec);
      EXPECT_EQ(c.blk, rec->blksize);
      EXPECT_EQ(c.dbg, rec->pktdebug);
    }
    EXPECT_EQ(0, wcpfre(rec));
  }
  // Starts at 5 so that the 0 expected below must have been written by the call, which gets no
  // token context at all.
  int32_t n = 5;
  VC_MEMOPTS *rec = nullptr;
  EXPECT_EQ(0, wcparse(0, 0, 0, nullptr, &n, &rec));
  EXPECT_EQ(0, n);
}

}  // namespace
