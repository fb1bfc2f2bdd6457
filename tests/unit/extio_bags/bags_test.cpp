// File option bags: the keyword tables, wxparse over a statement's tokens,
// the merge, the portable form and the stored layouts of earlier releases,
// and the bag of the system options LRECL and RECFM.
#include "extio.h"
#include "../../../extio/vxint.h"
#include "options.h"
#include "util.h"
#include "world.h"
#include "../tokharness.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using tokharness::cur;
using tokharness::stream;
// Number tokens here: digits with an optional leading "-".
void tokenize(const char *s) { tokharness::tokenize(s, tokharness::NumberRule::SIGNED_INTEGER); }

// Joins the texts of the marked tokens in statement order with one blank between them, so a
// refused TERMSTR=CR gives "TERMSTR CR". Nothing marked gives an empty string. Each text is taken
// by its length, not up to a NUL.
std::string marked_tokens() {
  std::string m;
  for (const YS_TOKEN &t : cur.tok)
    if (t.mark) m += (m.empty() ? "" : " ") + std::string(t.text, t.len);
  return m;
}

class Bags : public tokharness::TaskWorld {
 protected:
  void SetUp() override {
    tokharness::TaskWorld::SetUp();
    // The pointer is global, so a bag left by one test would be seen by the next. SystemOptionsBag
    // counts on starting with none.
    sysin_bag = nullptr;
  }
  void TearDown() override {
    sysin_bag = nullptr;
    tokharness::TaskWorld::TearDown();
  }
  void in_task(std::function<void()> fn) { tokharness::TaskWorld::in_task(fn, "XBAGS"); }
};

// Parses a statement's option words in turn, as an assignment does: each
// call's count is consumed; the first failure ends the statement.
struct parsed {
  // Copies taken while the task runs, so that a test can check them after the bag is freed and the
  // task is over. pool, reb and curreb are for comparing only.
  int rc = 0;
  HX_BAG bag{};  // a copy of the bag, when one is left
  bool has = false;
  int32_t count = 0;  // the last call's count
  WMPOOL *pool = nullptr;
  void *reb = nullptr;
  void *curreb = nullptr;
};
// Loops until the end token, a failure, a count of 0 or less, or the stop word. A start bag lets a
// test add to an existing bag; that bag stays the caller's.
parsed parse(const char *stmt, word kind, HX_BAG *start = nullptr, bool keep = false) {
  parsed p;
  tokenize(stmt);
  HX_BAG *bag = start;
  while (cur.tok[cur.pos].kind != YS_TEND) {
    // The -1 shows whether wxparse writes the count at all. If it does not, the loop below ends
    // instead of moving the position back.
    p.count = -1;
    p.rc = wxparse(0, nullptr, "STOP    ", kind, &cur, &p.count, &bag);
    if (p.rc != 0 || p.count <= 0) break;
    // wxparse answers 0 with count 1 at the stop word, so the loop has to notice the word itself.
    // Otherwise "STOP RECFM=N" would go on to RECFM and end with count 3 and a bag.
    if (cur.tok[cur.pos].len == 4 && memcmp(cur.tok[cur.pos].text, "STOP", 4) == 0) break;
    cur.pos += (size_t)p.count;
  }
  if (bag) {
    // The copy has to come before the free below, as the tests read only p.bag.
    p.bag = *bag;
    p.has = true;
    p.pool = bag->pool;
    p.reb = bag->reb;
    // A bag equal to start is not freed here, since the caller still holds it and frees it.
    if (!keep && bag != start) vx_free_hostbag(bag);
  }
  // Read here because the callers compare it after in_task has returned; without a current task it
  // stays null.
  p.curreb = vt_current() ? (void *)vt_current()->curreb : nullptr;
  return p;
}

// Order is checked with wzstcom, the comparison the keyword search uses, because another collation
// could accept a table in which the search misses a name.
TEST(BagTables, SortedAsTheSearchComparesAndComplete) {
  auto sorted = [](const YB_RECORD *t, int n) {
    // Neighbours must be strictly ascending, so a duplicate name fails as well. The result is the
    // first name out of place, which the failure message then shows; an empty string means the
    // table is in order.
    for (int i = 1; i < n; i++)
      if (wzstcom(t[i - 1].name, (int32_t)t[i - 1].namelen, t[i].name, (int32_t)t[i].namelen) >= 0)
        return std::string(t[i].name);
    return std::string();
  };
  EXPECT_EQ(sorted(hxbagoptions, HX_NBAGOPTS), "");
  EXPECT_EQ(sorted(vxbagoptions, VX_NBAGOPTS), "");
  for (const YB_RECORD *t : {hxbagoptions, vxbagoptions}) {
    int n = t == hxbagoptions ? HX_NBAGOPTS : VX_NBAGOPTS;
    for (int i = 0; i < n; i++) {
      SCOPED_TRACE(t[i].name);
      EXPECT_EQ(t[i].namelen, strlen(t[i].name));
      // A keyword's offset must leave room for a four-byte field inside the bag, so the highest
      // one allowed is HX_BAGLEN - 4.
      EXPECT_LE(t[i].offset + 4, (word)HX_BAGLEN);
      bool translate = strcmp(t[i].name, "TRANSLATE") == 0;
      // TRANSLATE is the one keyword that must have no handler; ParseTable expects W_ENOSUP for
      // it. A null handler on another name fails here.
      EXPECT_EQ(t[i].handler == nullptr, translate);
    }
  }
  // The choice tables end at an entry with a null text. Counting up to it ties the declared sizes
  // to the real number of entries.
  int n = 0;
  while (encoding_choice[n].text) n++;
  EXPECT_EQ(n, VX_NENCODINGS);
  n = 0;
  while (recfm_choice[n].text) n++;
  EXPECT_EQ(n, VX_NRECFMS);
}

TEST(BagTables, PermissionLetters) {
  // Each octal digit gives three letters: 0750 is 7, 5, 0, hence rwx, r-x and ---. The row with
  // 040000 shows that bits above the nine permission bits do not change the text.
  struct row { word mode; const char *text; } rows[] = {
      {0750, "rwxr-x---"}, {0, "---------"}, {0777, "rwxrwxrwx"}, {0644 | 040000, "rw-r--r--"},
      {0001, "--------x"}, {0400, "r--------"},
  };
  for (const row &r : rows) {
    // Nine letters and a NUL. The zero fill ends the string even if hxperms writes just the
    // letters.
    char out[10] = {0};
    hxperms(r.mode, out);
    EXPECT_STREQ(out, r.text) << std::oct << r.mode;
  }
}

// One statement with its expected result: the return code, the marked tokens joined by blanks, and
// a check of the bag. check is null where the parse fails, since no bag is left to look at.
struct ParseCase {
  const char *stmt;
  int rc;
  const char *marked;
  std::function<void(const HX_BAG &)> check;
};

TEST_F(Bags, ParseTable) {
  // Options of one statement build up in one bag. Number fields take the last value, so
  // BLKSIZE=8192 BLK=4096 leaves 4096, while disposition words each add a bit: the six in the MOD
  // row leave 0xE7, which has six bits set.
  const ParseCase cases[] = {
      {"RECFM=N", 0, "", [](const HX_BAG &b) {
         EXPECT_EQ(b.recfm, 0x42u);
         EXPECT_EQ(b.flags, 0x20u);
         // RECFM=N raises a smaller record length to 256: both an unset length and the 100 two
         // rows below become 256, while 1000 is kept.
         EXPECT_EQ(b.lrecl, 256);
       }},
      {"LRECL=1000 RECFM=N", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.lrecl, 1000); }},
      {"LRECL=100 RECFM=N", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.lrecl, 256); }},
      {"recfm=s370vbs lrecl=80", 0, "", [](const HX_BAG &b) {
         EXPECT_EQ(b.recfm, 0x20000020u);
         EXPECT_EQ(b.flags, 0u);
         EXPECT_EQ(b.lrecl, 80);
       }},
      {"RECFM=X", (int)WXEBOPVL, "X", nullptr},
      {"RECFM", (int)WXEBOPVL, "RECFM", nullptr},
      {"UNIX PC", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.termstr, 5u); }},
      {"MAC", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.termstr, 2u); }},
      {"TERMSTR=CRLF TERMSTRING=NL", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.termstr, 5u); }},
      // A value the first table refuses, of a keyword the second does not
      // know: the keyword is marked too.
      {"TERMSTR=CR", (int)WXEBOPVL, "TERMSTR CR", nullptr},
      {"TRANSLATE", (int)W_ENOSUP, "", nullptr},
      {"FROBNICATE=1", (int)WXEBOPNM, "FROBNICATE", nullptr},
      {"'quoted'", (int)WXEBOPNM, "'quoted'", nullptr},
      {"MOD NEW OLD TEMPFILE NOBOM TRAPRC", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.disp, 0xE7u); }},
      {"UNBUF SHARE", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.flags, 0x20100u); }},
      {"SHARE SHARE=NO", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.flags, 0u); }},
      {"BLKSIZE=8192 BLK=4096", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.blksize, 4096); }},
      {"BLKSIZE=0", (int)WXEBOPVL, "BLKSIZE 0", nullptr},
      {"LRECL=-5", (int)WXEBOPVL, "-5", nullptr},
      {"COPIES=3 MAIL QELTRACE BUF_PIPE", 0, "", [](const HX_BAG &b) {
         // Switches such as MAIL, QELTRACE and BUF_PIPE store 1 when given as bare words; MAIL=NO
         // below stores 0.
         EXPECT_EQ(b.copies, 3);
         EXPECT_EQ(b.mail, 1);
         EXPECT_EQ(b.qeltrace, 1);
         EXPECT_EQ(b.bufpipe, 1);
       }},
      {"MAIL=NO", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.mail, 0); }},
      {"DEST='lp two' OPT='a=b c'", 0, "", [](const HX_BAG &b) {
         EXPECT_STREQ(b.dest, "lp two");
         // The length leaves out the quotes: lp two is 6. The limit for DEST is 20 characters, so
         // the 20-letter row below passes and the 21-letter one is refused with keyword and value
         // marked.
         EXPECT_EQ(b.destlen, 6);
         EXPECT_STREQ(b.opt, "a=b c");
         EXPECT_EQ(b.optlen, 5);
       }},
      {"DEST=abcdefghijklmnopqrst", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.destlen, 20); }},
      {"DEST=abcdefghijklmnopqrstu", (int)WXEBOPVL, "DEST abcdefghijklmnopqrstu", nullptr},
      {"ENCODING=UCS2B", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.encoding, 24); }},
      {"ENCODING=wlatin1", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.encoding, 62); }},
      {"ENCODING='utf8'", 0, "", [](const HX_BAG &b) { EXPECT_EQ(b.encoding, 20); }},
      {"ENCODING=KLINGON", (int)WXEBOPVL, "KLINGON", nullptr},
      {"ENCODING", (int)WXEBOPVL, "ENCODING", nullptr},
  };
  for (const ParseCase &c : cases) {
    SCOPED_TRACE(c.stmt);
    parsed p;
    // wxparse takes the bag for kind 1 from the run environment's pool, so the parse needs a task.
    // The token stream is global and still holds its marks after the task ends.
    in_task([&] { p = parse(c.stmt, 1); });
    EXPECT_EQ((unsigned)p.rc, (unsigned)c.rc);
    EXPECT_EQ(marked_tokens(), c.marked);
    // A failure frees the bag this call made and clears the pointer.
    EXPECT_EQ(p.has, c.rc == 0);
    // Calling an empty std::function throws, so check is tested first.
    if (p.has && c.check) c.check(p.bag);
    if (p.has) {
      // pflags records the kind that was passed in, here 1.
      EXPECT_EQ(p.bag.pflags, 1u);
    }
  }
}

TEST_F(Bags, CountsAndTheStopWord) {
  // The count is in tokens: UNBUF is one, while LRECL=80 is three, the keyword, the equals sign
  // and the value. Both stop rows expect 1 for the stop word alone.
  struct row { const char *stmt; int32_t count; } rows[] = {
      {"UNBUF", 1}, {"LRECL=80", 3}, {"RECFM=V", 3}, {"TERMSTR=LF", 3}, {"MAIL=YES", 3},
      {"ENCODING=LATIN1", 3}, {"STOP RECFM=N", 1}, {"stop", 1},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.stmt);
    parsed p;
    in_task([&] { p = parse(r.stmt, 1); });
    EXPECT_EQ(p.rc, 0);
    EXPECT_EQ(p.count, r.count);
    // The stop word makes no bag.
    EXPECT_EQ(p.has, strncasecmp(r.stmt, "stop", 4) != 0);
  }
  // A null token context and the end of the statement answer 0.
  in_task([&] {
    HX_BAG *bag = nullptr;
    // Starts at 7 so that the 0 expected below must have been written by wxparse.
    int32_t count = 7;
    EXPECT_EQ(wxparse(0, nullptr, nullptr, 1, nullptr, &count, &bag), 0);
    tokenize("");
    EXPECT_EQ(wxparse(0, nullptr, nullptr, 1, &cur, &count, &bag), 0);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(bag, nullptr);
  });
}

TEST_F(Bags, KindsChooseThePool) {
  WMPOOL *global = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  // Kinds 1 and 2 use the environment's pool, or the global one when HXP_GLOBAL is added; 4 and 8
  // are global without it. 0 and the combination 3 are refused.
  struct row { word kind; int rc; bool global; } rows[] = {
      {1, 0, false}, {2, 0, false}, {4, 0, true}, {8, 0, true}, {1 | HXP_GLOBAL, 0, true},
      {2 | HXP_GLOBAL, 0, true}, {3, (int)WXEIOERR, false}, {0, (int)WXEIOERR, false},
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.kind);
    parsed p;
    WMPOOL *rebpool = nullptr;
    in_task([&] {
      p = parse("LRECL=80", r.kind);
      // The environment's pool is noted inside the task, because the comparison is made after it.
      rebpool = vt_current()->curreb->pool;
    });
    EXPECT_EQ((unsigned)p.rc, (unsigned)r.rc);
    if (r.rc) continue;
    EXPECT_EQ(p.bag.pflags, r.kind);
    EXPECT_EQ(p.pool, r.global ? global : rebpool);
    // A bag in the global pool belongs to no run environment, so its reb is null; a local bag
    // points to the environment it was made in.
    EXPECT_EQ(p.reb, r.global ? nullptr : p.curreb);
  }
}

TEST_F(Bags, AFailureKeepsTheCallersBag) {
  in_task([&] {
    // A bag an earlier word made, handed to the next statement.
    HX_BAG *bag = nullptr;
    tokenize("LRECL=80");
    int32_t count = 0;
    ASSERT_EQ(wxparse(0, nullptr, nullptr, 1, &cur, &count, &bag), 0);
    // The failing word gets a bag it did not make. wxparse must leave it in place with its LRECL,
    // unlike a bag made by the failing call itself, which is freed.
    parsed p = parse("TERMSTR=CR", 1, bag);
    EXPECT_EQ((unsigned)p.rc, (unsigned)WXEBOPVL);
    EXPECT_EQ(p.count, 0);
    ASSERT_TRUE(p.has);
    EXPECT_EQ(p.bag.lrecl, 80);
    // The blank name stands for no fileref. parse left the bag alone because it was the start bag,
    // so it is freed here.
    EXPECT_EQ(wxhbfr("        ", nullptr, bag), 0);
  });
}

// A bag handed to an assignment: the fileref frees a bag of its run
// environment when it is deassigned, but not one made in the global pool
// for kind 1 (flag 0x10); wxhbfr clears the pointer of the fileref that
// holds the bag it frees, so that the deassignment frees nothing twice.
TEST_F(Bags, FilerefsAndTheirBags) {
  in_task([&] {
    WMPOOL *global = vx_global_pool();
    WMPOOL *local = vt_current()->curreb->pool;
    auto make = [&](word kind) {
      HX_BAG *bag = nullptr;
      tokenize("LRECL=80");
      int32_t count = 0;
      // EXPECT rather than ASSERT, because ASSERT returns without a value and this lambda returns
      // a bag.
      EXPECT_EQ(wxparse(0, nullptr, nullptr, kind, &cur, &count, &bag), 0);
      return bag;
    };
    char name[9] = "BAGREF  ";
    const char *path = "/tmp/xbag-fileref";

    HX_BAG *shared = make(1 | HXP_GLOBAL);
    ASSERT_EQ(shared->pool, global);
    ASSERT_EQ(wxasgn(name, nullptr, "DISK    ", path, (int)strlen(path), shared), 0);
    // Taken after the assignment, so that the equality below covers the deassignment alone:
    // nothing may go back to the global pool.
    int32_t before = global->inuse;
    ASSERT_EQ(wxdasgn(name, nullptr), 0);
    EXPECT_EQ(global->inuse, before);
    // The bag must still be readable after its fileref is gone, and the test then frees it itself.
    EXPECT_EQ(shared->lrecl, 80);
    EXPECT_EQ(wxhbfr(name, nullptr, shared), 0);
    EXPECT_LT(global->inuse, before);

    HX_BAG *own = make(1);
    ASSERT_EQ(own->pool, local);
    ASSERT_EQ(wxasgn(name, nullptr, "DISK    ", path, (int)strlen(path), own), 0);
    before = local->inuse;
    ASSERT_EQ(wxdasgn(name, nullptr), 0);
    // The deassignment has freed the bag, so own must not be used or freed from here on.
    EXPECT_LT(local->inuse, before);

    HX_BAG *freed = make(1);
    ASSERT_EQ(wxasgn(name, nullptr, "DISK    ", path, (int)strlen(path), freed), 0);
    before = local->inuse;
    // The lower-case name must still reach the fileref assigned as BAGREF. The lookup below then
    // finds that fileref still assigned, with its bag pointer null.
    EXPECT_EQ(wxhbfr("bagref  ", nullptr, freed), 0);
    VX_FILEREF *f = vx_find_lname(name, vt_current()->curreb, 1);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->bag, nullptr);
    int32_t after = local->inuse;
    EXPECT_LT(after, before);
    ASSERT_EQ(wxdasgn(name, nullptr), 0);
  });
}

// Reads the newest log entry after a refused RECFM=Q. Its first insert is a four-byte length and
// its second the keyword text; joined as "5|RECFM", one comparison checks both. An ASSERT that
// fails leaves only the lambda, so ins stays empty and the last check fails too.
TEST_F(Bags, RefusalInserts) {
  std::string ins;
  in_task([&] {
    parse("RECFM=Q", 1);
    wradle(0x80001111u);
    int32_t last = -1;
    wrlstlt(&last);
    WR_ENTINFO *e = nullptr;
    ASSERT_EQ(wrgtlet(last, &e), 0);
    const void *a = nullptr;
    int32_t n = 0;
    ASSERT_EQ(wrgtsub(e, 0, &a, &n), 0);
    ASSERT_EQ(n, 4);
    int32_t len;
    // Copied out because the insert is handed over as a plain pointer with no promise of
    // alignment.
    memcpy(&len, a, 4);
    ASSERT_EQ(wrgtsub(e, 1, &a, &n), 0);
    ins = std::to_string(len) + "|" + std::string((const char *)a);
  });
  EXPECT_EQ(ins, "5|RECFM");
}

TEST_F(Bags, Merge) {
  HX_BAG o{}, n{};
  // Nearly every field gets its own value, so a merge that copies the wrong field shows up.
  o.blksize = 1, o.lrecl = 2, o.recfm = 3, o.flags = 4, o.termstr = 5, o.disp = 6, o.encoding = 7,
  o.spare = 8, o.bufpipe = 9, o.qeltrace = 10, o.copies = 11, o.mail = 1, o.destlen = 2;
  strcpy(o.dest, "lp");
  // The new bag sets just these two, and they must survive; the other merged fields are 0 and are
  // filled from the old bag, such as blksize with 1.
  n.lrecl = 80;
  n.termstr = HXT_PC;
  EXPECT_EQ(vx_merge_hostbags(&o, &n), 0);
  EXPECT_EQ(n.blksize, 1);
  EXPECT_EQ(n.lrecl, 80);
  EXPECT_EQ(n.recfm, 3u);
  EXPECT_EQ(n.flags, 4u);
  EXPECT_EQ(n.termstr, (word)HXT_PC);
  EXPECT_EQ(n.disp, 6u);
  EXPECT_EQ(n.encoding, 7);
  EXPECT_EQ(n.spare, 8u);
  EXPECT_EQ(n.bufpipe, 9);
  EXPECT_EQ(n.qeltrace, 10);
  // The printer fields belong to the new bag.
  EXPECT_EQ(n.copies, 0);
  EXPECT_EQ(n.mail, 0);
  EXPECT_EQ(n.dest[0], 0);
  EXPECT_EQ(vx_merge_hostbags(nullptr, &n), (int)WXEIOERR);
  EXPECT_EQ(vx_merge_hostbags(&o, nullptr), (int)WXEIOERR);
}

TEST_F(Bags, PortableRoundTrip) {
  in_task([&] {
    WMPOOL *global = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    WTREB *reb = vt_current()->curreb;
    // parse has already freed the real bag; the copy in p.bag is enough as input for wxhb2pb.
    parsed p = parse("RECFM=V LRECL=132 DEST=lp1 MOD", 1);
    HX_BAG *pb = nullptr;
    int32_t len = 0;
    ASSERT_EQ(wxhb2pb(0, 0, &p.bag, &pb, &len), 0);
    EXPECT_EQ(len, 340);
    EXPECT_EQ(pb->pool, global);
    // The three tags, a blank one among them, must all lead to the same reading of the 340 bytes.
    for (const char *tag : {"9.1     ", "        ", "V9.4    "}) {
      SCOPED_TRACE(tag);
      HX_BAG *hb = nullptr;
      ASSERT_EQ(wxpb2hb(0, nullptr, pb, len, &hb, tag), 0);
      EXPECT_EQ(hb->lrecl, 132);
      EXPECT_EQ(hb->recfm, (word)HXR_V);
      EXPECT_EQ(hb->disp, (word)HXD_MOD);
      EXPECT_STREQ(hb->dest, "lp1");
      EXPECT_EQ(hb->destlen, 3);
      // The stored bag names the global pool: the copy is made there.
      EXPECT_EQ(hb->pool, global);
      EXPECT_EQ(hb->reb, nullptr);
      EXPECT_EQ(wxhbfr("        ", nullptr, hb), 0);
    }
    // A stored bag that names another pool comes back in the environment's.
    pb->pool = (WMPOOL *)0x1234;
    HX_BAG *hb = nullptr;
    ASSERT_EQ(wxpb2hb(0, nullptr, pb, len, &hb, "9.1     "), 0);
    EXPECT_EQ(hb->pool, reb->pool);
    EXPECT_EQ(hb->reb, (void *)reb);
    wxhbfr("        ", nullptr, hb);
    // The real pool is put back before pb is freed, since 0x1234 is not a pool that could take the
    // storage back.
    pb->pool = global;
    wxhbfr("        ", nullptr, pb);
    EXPECT_EQ(wxhbfr("        ", nullptr, nullptr), 0);
  });
}

TEST_F(Bags, StoredBytesAreBounded) {
  in_task([&] {
    WTREB *reb = vt_current()->curreb;
    // 400 stored bytes: only 340 are taken; the texts run to the field ends
    // without a NUL and their lengths lie; the owner words hold rubbish.
    std::vector<uint8_t> raw(400, 0x41);
    auto put = [&](size_t at, uint32_t v) { memcpy(raw.data() + at, &v, 4); };
    // Offsets 28 and 276 hold the lengths of dest and opt, 288 and 324 the owner words, and 296
    // the record length.
    put(28, 0x7FFFFFFF);
    put(276, 0x7FFFFFFF);
    put(288, 0xDEADBEEF);
    put(324, 0xDEADBEEF);
    put(296, 80);
    HX_BAG *hb = nullptr;
    ASSERT_EQ(wxpb2hb(0, nullptr, raw.data(), (int32_t)raw.size(), &hb, "9.1     "), 0);
    EXPECT_EQ(hb->destlen, 20);
    // The field has 24 bytes, of which 20 may be text. The stored length 0x7FFFFFFF is cut to 20
    // and the last four bytes are cleared.
    EXPECT_EQ(std::string(hb->dest, 24), std::string(20, 'A') + std::string(4, '\0'));
    EXPECT_EQ(hb->optlen, 240);
    EXPECT_EQ(hb->opt[240], 0);
    EXPECT_EQ(hb->pool, reb->pool);
    EXPECT_EQ(hb->reb, (void *)reb);
    EXPECT_EQ(hb->lrecl, 80);
    // This is the last word of the 340 bytes, at offset 336, so the whole layout was read.
    EXPECT_EQ(hb->qeltrace, 0x41414141);
    wxhbfr("        ", nullptr, hb);
    // A short stored bag is zero-filled.
    ASSERT_EQ(wxpb2hb(0, nullptr, raw.data(), 8, &hb, "9.1     "), 0);
    // Eight bytes cover fd and the first four of dest. The stored length lies beyond them, so
    // destlen 4 comes from the text itself.
    EXPECT_EQ(hb->fd, 0x41414141);
    EXPECT_EQ(hb->destlen, 4);
    EXPECT_EQ(hb->lrecl, 0);
    wxhbfr("        ", nullptr, hb);
    // hb still holds the address of the bag just freed, so the null expected next shows that a
    // refused call clears it.
    EXPECT_EQ(wxpb2hb(0, nullptr, raw.data(), -1, &hb, "9.1     "), (int)WXSBDPTR);
    EXPECT_EQ(hb, nullptr);
  });
}

// A stored bag of release 6 or 8, built from (offset, word) pairs.
std::vector<uint8_t> stored(size_t len, std::initializer_list<std::pair<size_t, uint32_t>> words,
                            const char *head = nullptr) {
  std::vector<uint8_t> b(len, 0);
  if (head) memcpy(b.data(), head, strlen(head));
  // Words go in low byte first at any offset, so 0x7070 at offset 4 becomes the text pp. Bytes
  // that would fall past the end are dropped.
  for (auto &w : words)
    for (int i = 0; i < 4 && w.first + i < len; i++) b[w.first + i] = (uint8_t)(w.second >> (8 * i));
  return b;
}
void put16(std::vector<uint8_t> &b, size_t at, int16_t v) {
  b[at] = (uint8_t)v;
  // The cast to unsigned keeps the shift plain for negative offsets: -4 is stored as FC FF.
  b[at + 1] = (uint8_t)((uint16_t)v >> 8);
}

// A stored bag, the release tag it is read under, and the expected outcome. An rc of -1 means the
// converter refuses it, and then check is null.
struct LayoutCase {
  const char *what;
  const char *tag;
  std::vector<uint8_t> bytes;
  int rc;
  std::function<void(const HX_BAG &)> check;
};

TEST_F(Bags, OlderLayouts) {
  // Release 6 with its header: A at 8, B at A + 10, the record at B - A + 12.
  std::vector<uint8_t> hdr = stored(200, {}, "UNIX    ");
  put16(hdr, 8, 20);   // A
  put16(hdr, 30, 60);  // B: the record at 60 - 20 + 12 = 52
  // Each pair is a word number and its value, so {1, 133} lands at 52 + 4 = 56. The variants below
  // copy this bag and change one part of it.
  for (auto w : std::initializer_list<std::pair<int, uint32_t>>{{0, 4096}, {1, 133}, {2, 0x11}, {3, 1}, {6, 2}, {7, 0}})
    memcpy(hdr.data() + 52 + 4 * w.first, &w.second, 4);
  std::vector<uint8_t> hdr_old = hdr;
  hdr_old[52 + 12] = 2;       // disposition 2: OLD
  hdr_old[52 + 28] = 1;       // terminator: PC
  std::vector<uint8_t> hdr_a_out = hdr;
  // B would be read at 195 + 10 = 205, but the bag has 200 bytes.
  put16(hdr_a_out, 8, 195);   // A + 10 lies past the end
  std::vector<uint8_t> hdr_a_neg = hdr;
  put16(hdr_a_neg, 8, -4);
  std::vector<uint8_t> hdr_rec_out = hdr;
  // The record would start at 190 - 20 + 12 = 182, and its eight words would run to 214, past the
  // 200 bytes.
  put16(hdr_rec_out, 30, 190);  // the record would end past the end
  std::vector<uint8_t> hdr_rec_neg = hdr;
  // The record would start at 0 - 20 + 12 = -8.
  put16(hdr_rec_neg, 30, 0);
  const int32_t session = vztx_gcb() ? vztx_gcb()->session : 0;

  const LayoutCase cases[] = {
      {"release 8", "8.00    ",
       stored(340, {{0, 3}, {28, 2}, {4, 0x7070}, {284, 2}, {288, 0xDEAD}, {296, 255}, {300, 0x42},
                    {316, 1}, {320, 20}, {324, 0xBEEF}, {328, 9}, {336, 1}}),
       0, [](const HX_BAG &b) {
         EXPECT_EQ(b.fd, 3);
         EXPECT_STREQ(b.dest, "pp");
         EXPECT_EQ(b.copies, 2);
         EXPECT_EQ(b.lrecl, 255);
         EXPECT_EQ(b.recfm, 0x42u);
         // The stored flags word is 1 and the converter adds 0x10. The short bag below ends before
         // that word, which reads as 0 and gives 0x10 alone.
         EXPECT_EQ(b.pflags, 0x11u);
         EXPECT_EQ(b.encoding, 20);
         EXPECT_EQ(b.spare, 9u);
         EXPECT_EQ(b.qeltrace, 1);
       }},
      {"release 7 by its digits", "V7.1    ", stored(340, {{296, 77}}), 0,
       [](const HX_BAG &b) { EXPECT_EQ(b.lrecl, 77); }},
      {"release 8 short", "8.00    ", stored(300, {{296, 77}}), 0, [](const HX_BAG &b) {
         EXPECT_EQ(b.lrecl, 77);
         EXPECT_EQ(b.pflags, 0x10u);
       }},
      {"release 6 flat, MOD and NEW", "6.11    ",
       stored(52, {{0, 8192}, {4, 80}, {8, 0x8}, {16, 0x100}, {20, 1}, {28, 1}, {32, 1}, {40, 0}, {48, 5}}),
       0, [&](const HX_BAG &b) {
         EXPECT_EQ(b.blksize, 8192);
         EXPECT_EQ(b.lrecl, 80);
         EXPECT_EQ(b.recfm, 0x8u);
         EXPECT_EQ(b.flags, 0x100u);
         // The flat layout has separate words for MOD at 20, OLD at 24 and NEW at 28. MOD wins
         // over NEW here; in the rows below OLD wins over NEW, and none set means OLD.
         EXPECT_EQ(b.disp, (word)HXD_MOD);
         EXPECT_EQ(b.pflags, 0x11u);
         EXPECT_EQ(b.termstr, (word)HXT_UNIX);
         EXPECT_EQ(b.spare, 5u);
         // The 52-byte record carries no encoding, so the session's is filled in.
         EXPECT_EQ(b.encoding, session);
       }},
      {"release 6 flat, NEW", "6.12    ", stored(52, {{28, 1}, {40, 7}}), 0, [](const HX_BAG &b) {
         EXPECT_EQ(b.disp, (word)HXD_NEW);
         // The stored terminator is 7 here and still means PC; 0 means UNIX.
         EXPECT_EQ(b.termstr, (word)HXT_PC);
       }},
      {"release 6 flat, OLD and NEW", "x6.11   ", stored(52, {{24, 1}, {28, 1}}), 0,
       [](const HX_BAG &b) { EXPECT_EQ(b.disp, (word)HXD_OLD); }},
      {"release 6 flat, none", "6.11    ", stored(52, {}), 0,
       [](const HX_BAG &b) { EXPECT_EQ(b.disp, (word)HXD_OLD); }},
      {"release 6 header", "6.11    ", hdr, 0, [](const HX_BAG &b) {
         EXPECT_EQ(b.blksize, 4096);
         EXPECT_EQ(b.lrecl, 133);
         EXPECT_EQ(b.recfm, 0x11u);
         EXPECT_EQ(b.disp, (word)HXD_MOD);
         EXPECT_EQ(b.pflags, 0x12u);
         EXPECT_EQ(b.termstr, (word)HXT_UNIX);
         EXPECT_EQ(b.flags, 0x1021u);
         EXPECT_EQ(b.spare, 0u);
       }},
      {"release 6 header, OLD and PC", "6.11    ", hdr_old, 0, [](const HX_BAG &b) {
         EXPECT_EQ(b.disp, (word)HXD_OLD);
         EXPECT_EQ(b.termstr, (word)HXT_PC);
       }},
      {"header offset A past the end", "6.11    ", hdr_a_out, -1, nullptr},
      {"header offset A negative", "6.11    ", hdr_a_neg, -1, nullptr},
      {"record past the end", "6.11    ", hdr_rec_out, -1, nullptr},
      {"record before the start", "6.11    ", hdr_rec_neg, -1, nullptr},
      {"header alone", "6.11    ", stored(8, {}, "UNIX    "), -1, nullptr},
      {"release 5", "5.00    ", stored(340, {}), -1, nullptr},
      {"release 6.0", "6.0     ", stored(340, {}), -1, nullptr},
  };
  for (const LayoutCase &c : cases) {
    SCOPED_TRACE(c.what);
    in_task([&] {
      WTREB *reb = vt_current()->curreb;
      HX_BAG out;
      // Filled with a nonzero pattern, so a field found to be 0 or null must have been written by
      // hxpb2hb.
      memset(&out, 0x5A, sizeof out);
      int rc = hxpb2hb(0, nullptr, c.bytes.data(), (int32_t)c.bytes.size(), &out, c.tag);
      EXPECT_EQ(rc, c.rc);
      if (rc == 0) {
        EXPECT_EQ(out.reb, (void *)reb);
        // The converter sets the environment but no pool; wxpb2hb, which allocates the bag, fills
        // that in.
        EXPECT_EQ(out.pool, nullptr);
        if (c.check) c.check(out);
      }
      // Through the service: a new bag of the environment's pool, or the
      // converter's failure.
      HX_BAG *hb = (HX_BAG *)1;
      int rc2 = wxpb2hb(0, nullptr, c.bytes.data(), (int32_t)c.bytes.size(), &hb, c.tag);
      EXPECT_EQ(rc2, c.rc);
      if (rc2 == 0) {
        EXPECT_EQ(hb->pool, reb->pool);
        if (c.check) c.check(*hb);
        wxhbfr("        ", nullptr, hb);
      } else {
        EXPECT_EQ(hb, nullptr);
      }
    });
  }
}

TEST_F(Bags, SystemOptionsBag) {
  auto cb_text = [](const char *v) {
    WYR_CALLBACK cb{};
    // A text option arrives as an address held in an integer, with its length beside it. The
    // strings passed here are literals, so the address stays good after the lambda returns.
    cb.value = qw(v);
    cb.vlen = (word)strlen(v);
    return cb;
  };
  WYR_CALLBACK n = cb_text("N");
  EXPECT_EQ(vx_recfm(&n), 0);
  ASSERT_NE(sysin_bag, nullptr);
  EXPECT_EQ(sysin_bag->recfm, (word)HXR_N);
  EXPECT_EQ(sysin_bag->flags, (word)HXB_BINARY);
  EXPECT_EQ(sysin_bag->lrecl, 256);
  EXPECT_EQ(sysin_bag->pool, gcb_ptr<WMPOOL>(GCB_SYSPOOL));
  WYR_CALLBACK l{};
  // A numeric option puts the number itself in value, with no address involved.
  l.value = 132;
  EXPECT_EQ(vx_lrecl(&l), 0);
  // The same bag is changed in place, and 132 is accepted although RECFM=N had set 256.
  EXPECT_EQ(sysin_bag->lrecl, 132);
  struct row { const char *v; word recfm; } rows[] = {{"D", HXR_D}, {"F", HXR_F}, {"P", HXR_P}, {"V", HXR_V}};
  for (const row &r : rows) {
    WYR_CALLBACK cb = cb_text(r.v);
    EXPECT_EQ(vx_recfm(&cb), 0);
    ASSERT_NE(sysin_bag, nullptr);
    EXPECT_EQ(sysin_bag->recfm, r.recfm);
  }
  WYR_CALLBACK s = cb_text("S370V");
  EXPECT_EQ(vx_recfm(&s), 0);
  // S370V is not kept as a system option: the bag is dropped together with the LRECL set before.
  EXPECT_EQ(sysin_bag, nullptr);
  EXPECT_EQ(vx_lrecl(&l), 0);
  ASSERT_NE(sysin_bag, nullptr);
  EXPECT_EQ(sysin_bag->lrecl, 132);
  // The LRECL call made a new bag, so nothing of the earlier record formats is left in it.
  EXPECT_EQ(sysin_bag->recfm, 0u);
}

}  // namespace
