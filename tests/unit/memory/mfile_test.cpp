// Memory files and mark/release stacks: record and byte modes, positions,
// bad input, the spill road into a WORK member, and the stack services.
//
// The member services of data libraries are replaced in this program by a
// recording double: in its contract form it answers as the entry points do
// before the data library is built; in its member form it keeps a member's
// pages in memory, with page buffer blocks as the buffer manager hands them
// out, so that the whole spill road can be followed.
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>
#include "../tasks/world.h"
#include "datalib.h"
#include "options.h"
#include "supervisor.h"
#include "../../../memory/wmfile.h"

using namespace world;

namespace dbl {
bool member = false;  // false: the contract answers
std::vector<std::string> calls;
std::map<int, std::vector<char>> pages;  // the member's pages "on disk"
int pagecount = 0, pagesize = 0, opens = 0, live = 0;
int devq = -1;
WCLF *lf = nullptr;
WCPF *pf = nullptr;
void reset(bool m) {
  member = m;
  calls.clear();
  pages.clear();
  pagecount = pagesize = opens = live = 0;
  devq = -1;
  lf = nullptr;
  pf = nullptr;
}
std::string joined() {
  std::string s;
  for (auto &c : calls) s += (s.empty() ? "" : ",") + c;
  return s;
}
void flush(WCBC *b) {
  if (b->page && (b->state & WCBC_MODIFIED)) pages[b->page].assign(b->data, b->data + pagesize);
  b->state &= ~WCBC_MODIFIED;
}
// A buffer for a page: one with no users, written first when modified.
WCBC *pick() {
  for (WCBC *b = pf->agehead; b; b = b->agenext)
    if (b->users == 0) {
      flush(b);
      return b;
    }
  return nullptr;
}
}  // namespace dbl

extern "C" int wcvfout(void *req, word *limits) {
  dbl::calls.push_back("wcvfout");
  if (!dbl::member) return (int)0x8040380Fu;
  word d[WCV_COUNT] = {1024, 0x7fffe000u, 8192, 65536, 8192};
  memcpy(limits, d, sizeof d);
  return 0;
}
extern "C" int wcopen(void **handle, void *req) {
  WC_OPENREQ *r = static_cast<WC_OPENREQ *>(req);
  dbl::calls.push_back("wcopen " + std::to_string(r->pagesize) + " " + std::to_string(r->mode) + " " +
                       std::string(r->member->libref, 8) + std::string(r->member->type, 8));
  *handle = nullptr;
  if (!dbl::member) return (int)0x8040380Fu;
  dbl::pf = new WCPF();
  memcpy(dbl::pf->eye, "WCPF", 4);
  dbl::lf = new WCLF();
  memcpy(dbl::lf->eye, "WCLF", 4);
  dbl::lf->member = dbl::pf;
  dbl::pagesize = (int)r->pagesize;
  dbl::opens++;
  dbl::live = 1;
  *handle = dbl::lf;
  return 0;
}
extern "C" int wcreopn(void *handle, int mode) {
  dbl::calls.push_back("wcreopn " + std::to_string(mode));
  return dbl::member ? 0 : (int)0x80003818u;
}
extern "C" int wccnob(void *handle, int count, int *out) {
  dbl::calls.push_back("wccnob " + std::to_string(count));
  if (!dbl::member) return (int)0x80003818u;
  WCPF *pf = static_cast<WCLF *>(handle)->member;
  for (int i = 0; i < count; i++) {
    WCBC *b = new WCBC();
    memcpy(b->eye, "WCBC", 4);
    b->data = new char[dbl::pagesize]();
    b->agenext = pf->agehead;
    pf->agehead = b;
  }
  for (int i = 0; i > count; i--) {
    WCBC **pp = &pf->agehead;
    while (*pp && (*pp)->users) pp = &(*pp)->agenext;
    if (!*pp) break;
    WCBC *b = *pp;
    dbl::flush(b);
    *pp = b->agenext;
    delete[] b->data;
    delete b;
  }
  if (out) *out = count;
  return 0;
}
extern "C" int wcread(void *handle, void **buffer, word page, word mode) {
  dbl::calls.push_back("wcread " + std::to_string(page) + " " + std::to_string(mode));
  if (!dbl::member || (int)page > dbl::pagecount) return (int)W_EEOF;
  for (WCBC *b = dbl::pf->agehead; b; b = b->agenext)
    if (b->page == (int32_t)page) {
      b->users++;
      *buffer = b;
      return 0;
    }
  WCBC *b = dbl::pick();
  if (!b) return (int)0x80003818u;
  b->page = (int32_t)page;
  auto it = dbl::pages.find((int)page);
  if (it != dbl::pages.end()) memcpy(b->data, it->second.data(), dbl::pagesize);
  else memset(b->data, 0, dbl::pagesize);
  b->users = 1;
  *buffer = b;
  return 0;
}
extern "C" int wcrsrv(void *handle, void **buffer, word mode) {
  dbl::calls.push_back("wcrsrv " + std::to_string(mode));
  if (!dbl::member) return (int)0x80003818u;
  WCBC *b = dbl::pick();
  if (!b) return (int)0x80003818u;
  b->page = ++dbl::pagecount;
  memset(b->data, 0x5A, dbl::pagesize);  // a fresh page holds whatever was there
  b->users = 1;
  b->state |= WCBC_MODIFIED;
  *buffer = b;
  return 0;
}
extern "C" int wcclose(void *handle, word flags) {
  dbl::calls.push_back("wcclose " + std::to_string(flags));
  if (!dbl::member || handle != dbl::lf) return 0;
  for (WCBC *b = dbl::pf->agehead; b;) {
    WCBC *n = b->agenext;
    delete[] b->data;
    delete b;
    b = n;
  }
  delete dbl::pf;
  delete dbl::lf;
  dbl::pf = nullptr;
  dbl::lf = nullptr;
  dbl::live = 0;
  if (flags & 1) dbl::pages.clear();  // abandoned: the member is gone
  dbl::pagecount = 0;
  return 0;
}

namespace {

int32_t hook_zero(void *, void *) { return 0; }
int32_t hook_other(void *, void *) { return 4; }
int wzxdevq_double(void *w, int arg) {
  dbl::devq = arg;
  *static_cast<word *>(w) = 0;
  return 0;
}

word printv[YP_SLOTS];
word module2[16];

struct MFile : ::testing::Test {
  WTREB *reb = nullptr;
  word savedpv = 0, savedmod2 = 0;
  void SetUp() override {
    boot(WT_MODE_CONTEXTS);
    vt_tgcb()->errlevel = 1;
    savedpv = gcb_word(GCB_PRINTV);
    word *old = gcb_ptr<word>(GCB_PRINTV);
    for (int i = 0; i < YP_SLOTS; i++) printv[i] = old ? old[i] : 0;
    printv[WM_PV_LIBHOOK] = 0;
    gcb_word(GCB_PRINTV) = qw(printv);
    word *vt = gcb_ptr<word>(GCB_VECTORS);
    savedmod2 = vt[2];
    memset(module2, 0, sizeof module2);
    module2[2] = (word)(uintptr_t)wzxdevq_double;
    vt[2] = qw(module2);
    dbl::reset(false);
    ASSERT_EQ(0, wtrcrt(1, vt_tgcb()->kernelreb, "MFILE", 5, 0, 0, 0, &reb));
  }
  void TearDown() override {
    if (reb) wtrdel(reb);
    gcb_ptr<word>(GCB_VECTORS)[2] = savedmod2;
    gcb_word(GCB_PRINTV) = savedpv;
    shutdown();
  }
  void hook(wm_libhook_fn f) { printv[WM_PV_LIBHOOK] = (word)(uintptr_t)f; }
  int32_t inuse() { return reb->pool->inuse; }
  WMHD *open_records(int32_t slots, int32_t size = 0) {
    void *h = nullptr;
    int32_t rs = size;
    EXPECT_EQ(0, wmopen(&h, &rs, slots, 0, reb));
    return static_cast<WMHD *>(h);
  }
  // Writes records first..last through the given slots in turn, each
  // filled with its own number.
  void write_records(WMHD *h, int first, int last, int slots = 1) {
    for (int r = first; r <= last; r++) {
      char *b = nullptr;
      ASSERT_EQ(0, wmwrite(h, &b, 1 + (r - first) % slots)) << r;
      memset(b, r, (size_t)h->recsize);
    }
  }
  void read_records(WMHD *h, int first, int last, int slots = 1) {
    for (int r = first; r <= last; r++) {
      char *b = nullptr;
      ASSERT_EQ(0, wmread(h, &b, 1 + (r - first) % slots)) << r;
      EXPECT_EQ(r, b[0]) << r;
      EXPECT_EQ(r, b[h->recsize - 1]) << r;
    }
  }
};

TEST_F(MFile, RecordSizeFromTheDefaultLimitsWithoutTheHook) {
  struct { wm_libhook_fn hook; int32_t asked, got; } cases[] = {
      {nullptr, 0, 65536}, {nullptr, 1, 1024}, {nullptr, 3000, 3072}, {nullptr, 2048, 2048},
      {hook_other, 0, 65536}, {hook_other, 1025, 2048}, {hook_other, 0x7ffff000, 0x7fffe000},
  };
  for (auto &c : cases) {
    hook(c.hook);
    void *h = nullptr;
    int32_t rs = c.asked;
    ASSERT_EQ(0, wmopen(&h, &rs, 1, 0, reb)) << c.asked;
    EXPECT_EQ(c.got, rs) << c.asked;
    EXPECT_EQ(0, wmclose(h));
  }
  EXPECT_EQ("", dbl::joined());  // no member service was asked
}

TEST_F(MFile, FourRecordsLiveInMemoryAndAFifthIsRefusedWithoutTheWorkLibrary) {
  EXPECT_EQ(0, wmclose(open_records(1)));  // the REB's list stays with the REB
  int32_t before = inuse();
  WMHD *h = open_records(2, 1024);
  write_records(h, 1, 4, 2);
  char *b = nullptr;
  EXPECT_EQ((int)WMEBDBUF, wmwrite(h, &b, 1));
  EXPECT_EQ(4, h->nrecs);
  EXPECT_EQ(nullptr, h->spill);
  EXPECT_EQ(0, wmpoint(h, 1));
  read_records(h, 1, 4, 2);
  EXPECT_EQ((int)W_WEOF, wmread(h, &b, 1));
  int32_t pos = 0;
  EXPECT_EQ(0, wmnote(h, &pos));
  EXPECT_EQ(5, pos);
  EXPECT_EQ(0, wmclose(h));
  EXPECT_EQ(before, inuse());
  EXPECT_EQ("", dbl::joined());
}

TEST_F(MFile, PositionsOfARecordFile) {
  WMHD *h = open_records(1, 1024);
  write_records(h, 1, 3);
  struct { int32_t pos; int rc; int32_t next; } cases[] = {
      {4, 0, 4},  {5, (int)WMEBDPOS, 4}, {0, 0, 1}, {-1, 0, 4}, {3, 0, 3},
      {-3, (int)WMEBDPOS, 3}, {INT32_MIN, (int)WMEBDPOS, 3}, {1, 0, 1},
  };
  for (auto &c : cases) {
    EXPECT_EQ(c.rc, wmpoint(h, c.pos)) << c.pos;
    int32_t next = 0;
    wmnote(h, &next);
    EXPECT_EQ(c.next, next) << c.pos;
  }
  // n + 1 appends; n + 2 is refused.
  EXPECT_EQ(0, wmpoint(h, 4));
  char *b = nullptr;
  EXPECT_EQ(0, wmwrite(h, &b, 1));
  EXPECT_EQ(4, h->nrecs);
  EXPECT_EQ((int)WMEBDPOS, wmpoint(h, 6));
  EXPECT_EQ(0, wmclose(h));
}

TEST_F(MFile, BadSlotsHandlesAndSizes) {
  WMHD *h = open_records(2, 1024);
  write_records(h, 1, 1);
  wmpoint(h, 1);
  char *b = nullptr;
  for (int32_t slot : {0, 3, -1}) {
    EXPECT_EQ((int)WMEBDBUF, wmread(h, &b, slot)) << slot;
    EXPECT_EQ((int)WMEBDBUF, wmwrite(h, &b, slot)) << slot;
  }
  EXPECT_EQ(1, h->nextrec);  // a refused transfer does not move
  char junk[200] = "WMHX";
  for (void *bad : {(void *)nullptr, (void *)junk}) {
    int32_t pos;
    EXPECT_EQ((int)WMEBDHND, wmread(bad, &b, 1));
    EXPECT_EQ((int)WMEBDHND, wmwrite(bad, &b, 1));
    EXPECT_EQ((int)WMEBDHND, wmpoint(bad, 1));
    EXPECT_EQ((int)WMEBDHND, wmnote(bad, &pos));
    EXPECT_EQ((int)WMEBDHND, wmclose(bad));
    WCBC *c;
    EXPECT_EQ((int)WMEBDHND, wmselbuf(bad, 1, &c));
  }
  int32_t before = inuse();
  void *x = (void *)1;
  int32_t rs = -5;
  EXPECT_EQ((int)WMSBDLEN, wmopen(&x, &rs, 1, 0, reb));
  EXPECT_EQ(nullptr, x);
  rs = 0;
  EXPECT_EQ((int)WMSBDLEN, wmopen(&x, &rs, 0, 0, reb));
  EXPECT_EQ((int)W_ENOMEM, wmopen(&x, &rs, 1, 0, nullptr));
  EXPECT_EQ(before, inuse());
  EXPECT_EQ(0, wmclose(h));
  EXPECT_EQ((int)WMEBDHND, wmclose(h));  // a closed handle is no handle
}

TEST_F(MFile, EmptyingKeepsTheBufferOfOneRecordAndDropsMore) {
  WMHD *h = open_records(1, 1024);
  write_records(h, 1, 1);
  WMPOOL *pool = h->recpool;
  char *first = h->bcs[0].buf;
  EXPECT_EQ(0, wmpoint(h, -2));
  EXPECT_EQ(pool, h->recpool);
  EXPECT_EQ(0, h->nrecs);
  char *b = nullptr;
  EXPECT_EQ((int)W_WEOF, wmread(h, &b, 1));
  EXPECT_EQ(0, wmwrite(h, &b, 1));
  EXPECT_EQ(first, b);
  EXPECT_EQ(0, b[0]);  // a reused buffer is cleared
  write_records(h, 2, 3);
  EXPECT_EQ(0, wmpoint(h, -2));
  EXPECT_EQ(nullptr, h->recpool);
  for (int i = 0; i < 4; i++) EXPECT_EQ(nullptr, h->bcs[i].buf);
  write_records(h, 1, 2);
  wmpoint(h, 0);
  read_records(h, 1, 2);
  EXPECT_EQ(0, wmclose(h));
}

TEST_F(MFile, AByteStreamOf100000BytesFillsOneRecordAndPartOfTheNext) {
  void *hv = nullptr;
  int32_t rs = 777;
  ASSERT_EQ(0, wmopen(&hv, &rs, 0, WMF_BYTES, reb));
  EXPECT_EQ(777, rs);  // the caller's size word is left as it was
  WMHD *h = static_cast<WMHD *>(hv);
  EXPECT_EQ(65536, h->recsize);
  std::vector<char> data(100000);
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i * 7 + 3);
  ASSERT_EQ(0, wmwrite(h, data.data(), 100000));
  EXPECT_EQ(2, h->recfile->nrecs);
  EXPECT_EQ(100000, h->blen);
  int32_t pos = 0;
  wmnote(h, &pos);
  EXPECT_EQ(100000, pos);
  WMBC *r2 = nullptr;
  for (int i = 0; i < 4; i++)
    if (h->recfile->bcs[i].rec == 2) r2 = &h->recfile->bcs[i];
  ASSERT_NE(nullptr, r2);
  EXPECT_EQ(0, memcmp(r2->buf, data.data() + 65536, 34464));
  EXPECT_EQ(0, r2->buf[34464]);

  struct { int32_t pos, count; int rc; } reads[] = {
      // A read past the length copies zeros and makes the length the highest
      // position read: 100,010 after the third read.
      {0, 100000, 0}, {65530, 20, 0}, {99990, 20, 0}, {100010, 1, (int)W_WEOF}, {-1, 1, (int)W_WEOF},
  };
  for (auto &c : reads) {
    ASSERT_EQ(0, wmpoint(h, c.pos)) << c.pos;
    std::vector<char> got(c.count, 'x');
    EXPECT_EQ(c.rc, wmread(h, got.data(), c.count)) << c.pos;
    if (c.rc) {
      EXPECT_EQ('x', got[0]);  // nothing copied at the end
      continue;
    }
    for (int32_t i = 0; i < c.count; i++) {
      int32_t at = c.pos + i;
      char want = at < 100000 ? data[at] : 0;  // zeros beyond what was written
      ASSERT_EQ(want, got[i]) << c.pos << "+" << i;
    }
  }
  // Overwrite in the middle of record 1, then read across the record edge.
  ASSERT_EQ(0, wmpoint(h, 65530));
  ASSERT_EQ(0, wmwrite(h, (void *)"ABCDEFGHIJKL", 12));
  ASSERT_EQ(0, wmpoint(h, 65528));
  char got[16] = {};
  ASSERT_EQ(0, wmread(h, got, 16));
  EXPECT_EQ(std::string(data.data() + 65528, 2) + "ABCDEFGHIJKL" + std::string(data.data() + 65542, 2),
            std::string(got, 16));
  EXPECT_EQ((int)WMEBDPOS, wmpoint(h, -3));
  EXPECT_EQ(0, wmpoint(h, -2));
  EXPECT_EQ(0, h->blen);
  EXPECT_EQ((int)W_WEOF, wmread(h, got, 1));
  EXPECT_EQ(0, wmclose(h));
}

TEST_F(MFile, WithTheHookTheContractAnswersFailTheOpenLeavingNothing) {
  hook(hook_zero);
  int32_t before = inuse();
  void *h = (void *)1;
  int32_t rs = 0;
  EXPECT_EQ((int)0x8040380Fu, wmopen(&h, &rs, 1, 0, reb));
  EXPECT_EQ(nullptr, h);
  EXPECT_EQ(before, inuse());
  EXPECT_EQ("wcvfout", dbl::joined());
  EXPECT_EQ(nullptr, wmf_list(reb));
}

TEST_F(MFile, TheSpillRoadReservesReReadsAndAbandonsItsMember) {
  hook(hook_zero);
  dbl::reset(true);
  WMHD *h = open_records(2, 0);
  EXPECT_EQ(65536, h->recsize);
  EXPECT_EQ(4, h->spillbufs);
  EXPECT_EQ("wcvfout", dbl::joined());
  dbl::calls.clear();
  write_records(h, 1, 4, 2);
  EXPECT_EQ("", dbl::joined());  // four records never make a member
  write_records(h, 5, 5);
  EXPECT_EQ(0, dbl::devq);
  EXPECT_EQ("wcvfout,wcopen 65536 2 WORK    UTILITY ,wcreopn 8,wccnob 4,wcrsrv 0", dbl::joined());
  EXPECT_EQ(4, h->spill->granted);
  EXPECT_EQ(4, dbl::pf->bufcount);
  EXPECT_EQ(1u, h->slotidx[0]);
  write_records(h, 6, 20, 2);
  EXPECT_EQ(16, dbl::pagecount);
  EXPECT_EQ(20, h->nrecs);
  // Never more buffers held than were granted, and the count follows the users.
  int users = 0;
  for (WCBC *b = dbl::pf->agehead; b; b = b->agenext) users += b->users > 0;
  EXPECT_EQ(users, h->spill->held);
  EXPECT_LE(h->spill->held, 4);
  // Pages 16 and 15 are in slots 1 and 2 (records 19 and 20 went to slots 2 and 1).
  EXPECT_EQ(16u, h->slotidx[0]);
  EXPECT_EQ(15u, h->slotidx[1]);
  WCBC *pick = nullptr;
  ASSERT_EQ(0, wmselbuf(h, 1, &pick));
  EXPECT_NE(15, pick->page);  // never the page another slot holds
  ASSERT_EQ(0, wmselbuf(h, 2, &pick));
  EXPECT_NE(16, pick->page);

  dbl::calls.clear();
  ASSERT_EQ(0, wmpoint(h, 1));
  read_records(h, 1, 20, 2);
  EXPECT_NE(std::string::npos, dbl::joined().find("wcread 1 32"));
  EXPECT_EQ(std::string::npos, dbl::joined().find("wcrsrv"));
  char *b = nullptr;
  EXPECT_EQ((int)W_WEOF, wmread(h, &b, 1));
  // Rewriting a spilled record reads its page back and marks it modified.
  ASSERT_EQ(0, wmpoint(h, 7));
  ASSERT_EQ(0, wmwrite(h, &b, 1));
  b[0] = 99;
  ASSERT_EQ(0, wmpoint(h, 7));
  ASSERT_EQ(0, wmread(h, &b, 2));
  EXPECT_EQ(99, b[0]);

  dbl::calls.clear();
  EXPECT_EQ(0, wmclose(h));
  EXPECT_EQ("wccnob -4,wcclose 1", dbl::joined());
  EXPECT_EQ(0, dbl::live);
  EXPECT_TRUE(dbl::pages.empty());
}

TEST_F(MFile, EmptyingGivesTheMemberUpAndTheNextSpillMakesANewOne) {
  hook(hook_zero);
  dbl::reset(true);
  WMHD *h = open_records(1, 1024);
  write_records(h, 1, 6);
  EXPECT_EQ(1, dbl::opens);
  dbl::calls.clear();
  EXPECT_EQ(0, wmpoint(h, -2));
  EXPECT_EQ("wccnob -4,wcclose 1", dbl::joined());
  EXPECT_EQ(nullptr, h->spill);
  EXPECT_EQ(0u, h->slotidx[0]);
  write_records(h, 1, 5);
  EXPECT_EQ(2, dbl::opens);
  wmpoint(h, 1);
  read_records(h, 1, 5);
  EXPECT_EQ(0, wmclose(h));
}

TEST_F(MFile, AByteStreamSpillsItsRecordFile) {
  hook(hook_zero);
  dbl::reset(true);
  void *hv = nullptr;
  int32_t rs = 0;
  ASSERT_EQ(0, wmopen(&hv, &rs, 0, WMF_BYTES, reb));
  WMHD *h = static_cast<WMHD *>(hv);
  std::vector<char> data(6 * 65536 + 100);
  for (size_t i = 0; i < data.size(); i++) data[i] = (char)(i % 251);
  ASSERT_EQ(0, wmwrite(h, data.data(), (int32_t)data.size()));
  EXPECT_EQ(7, h->recfile->nrecs);
  EXPECT_EQ(3, dbl::pagecount);
  ASSERT_EQ(0, wmpoint(h, 0));
  std::vector<char> got(data.size());
  ASSERT_EQ(0, wmread(h, got.data(), (int32_t)got.size()));
  EXPECT_TRUE(got == data);
  EXPECT_EQ(0, wmclose(h));
  EXPECT_EQ(0, dbl::live);
}

TEST_F(MFile, DeletingTheReebClosesItsFilesAndAbandonsTheirMembers) {
  hook(hook_zero);
  dbl::reset(true);
  WMHD *h = open_records(1, 1024);
  WMHD *g = open_records(1, 1024);
  write_records(h, 1, 6);
  write_records(g, 1, 2);
  ASSERT_NE(nullptr, wmf_list(reb));
  EXPECT_EQ(g, wmf_list(reb)->first);
  EXPECT_EQ(h, g->next);
  dbl::calls.clear();
  wtrdel(reb);
  reb = nullptr;
  EXPECT_EQ("wccnob -4,wcclose 1", dbl::joined());
  EXPECT_EQ(0, dbl::live);
}

TEST_F(MFile, ListedFilesComeOffTheListWhenClosed) {
  WMHD *a = open_records(1), *b = open_records(1), *c = open_records(1);
  EXPECT_EQ(c, wmf_list(reb)->first);
  EXPECT_EQ(0, wmclose(b));
  EXPECT_EQ(a, c->next);
  EXPECT_EQ(0, wmclose(c));
  EXPECT_EQ(0, wmclose(a));
  EXPECT_EQ(nullptr, wmf_list(reb)->first);
}

// ---- Mark/release stacks ----

struct Stack : ::testing::Test {
  void SetUp() override { boot(WT_MODE_CONTEXTS); }
  void TearDown() override { shutdown(); }
  static WMSTACK *make(uint32_t first, uint32_t chunk) {
    int code = -1;
    WMSTACK *s = static_cast<WMSTACK *>(wmscrt((void *)1, first, chunk, &code));
    EXPECT_EQ(0, code);
    return s;
  }
  static char *data(WMSSEG *g) { return reinterpret_cast<char *>(g + 1); }
};

TEST_F(Stack, TheHeaderCarriesItsRoutinesAndPool) {
  WMSTACK *s = make(0, 4096);
  ASSERT_NE(nullptr, s);
  EXPECT_EQ((void *)wmsxtnd, (void *)s->extend);
  EXPECT_EQ((void *)wmsshrk, (void *)s->shrink);
  EXPECT_EQ((void *)1, s->task);
  EXPECT_EQ(vtheap(1), s->pool);
  EXPECT_EQ(s->pool, s->pool2);
  EXPECT_EQ(4096u, s->chunk);
  EXPECT_EQ(nullptr, s->cur);
  EXPECT_EQ(nullptr, wmsgptr(s));
  int code = 0;
  EXPECT_EQ(nullptr, wmscrt((void *)0x12345678, 0, 4096, &code));  // no such task
  EXPECT_EQ((int)W_ENOMEM, code);
}

TEST_F(Stack, ExtendAndShrinkCases) {
  // A first size of 0 takes its first segment at the first extension, sized max(n, chunk).
  WMSTACK *s = make(0, 64);
  char *a = static_cast<char *>(wmsxtnd(s, 10, 0));
  ASSERT_NE(nullptr, s->cur);
  EXPECT_EQ(64, s->cur->size);
  EXPECT_EQ(data(s->cur), a);
  EXPECT_EQ(a + 12, wmsgptr(s));
  EXPECT_EQ(52, s->cur->left);
  // A request larger than the chunk gets a segment of its own size.
  char *big = static_cast<char *>(wmsxtnd(s, 1001, 0));
  EXPECT_EQ(1004, s->cur->size);
  EXPECT_EQ(0, s->cur->left);
  WMSSEG *bottom = s->cur->next;
  EXPECT_EQ(data(bottom), a);
  // A mark exactly at the end of a full segment keeps it current with 0 left.
  wmsshrk(s, big + 1004);
  EXPECT_EQ(data(s->cur), big);
  EXPECT_EQ(0, s->cur->left);
  // A mark inside the older segment frees the newer one.
  wmsxtnd(s, 8, 0);
  wmsshrk(s, a + 4);
  EXPECT_EQ(bottom, s->cur);
  EXPECT_EQ(a + 4, wmsgptr(s));
  EXPECT_EQ(60, s->cur->left);
  // A mark below every segment empties the bottom one and frees the others.
  wmsxtnd(s, 500, 0);
  wmsxtnd(s, 500, 0);
  wmsshrk(s, nullptr);
  EXPECT_EQ(bottom, s->cur);
  EXPECT_EQ(nullptr, s->cur->next);
  EXPECT_EQ(a, wmsgptr(s));
  EXPECT_EQ(64, s->cur->left);
}

TEST_F(Stack, TheRoundedSizeMustFit) {
  // A first segment of 5 bytes: 5 bytes rounded to 8 do not fit, so a new
  // segment is taken instead of running 3 bytes past the first.
  WMSTACK *s = make(5, 64);
  WMSSEG *first = s->cur;
  ASSERT_NE(nullptr, first);
  EXPECT_EQ(5, first->left);
  char *p = static_cast<char *>(wmsxtnd(s, 5, 0));
  EXPECT_NE(first, s->cur);
  EXPECT_EQ(data(s->cur), p);
  EXPECT_EQ(5, first->left);
  char *q = static_cast<char *>(wmsxtnd(s, 4, 0));
  EXPECT_EQ(p + 8, q);
}

TEST_F(Stack, AnImpossibleRequestAnswersZeroWhenAsked) {
  WMSTACK *s = make(0, 64);
  int32_t before = s->pool->inuse;
  EXPECT_EQ(nullptr, wmsxtnd(s, 0xFFFFFFF8u, WMS_NOEND));
  EXPECT_EQ(nullptr, s->cur);
  EXPECT_EQ(before, s->pool->inuse);
}

}  // namespace
