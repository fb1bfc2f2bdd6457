// The buffer manager and the buffer schemes over a stand-in engine row.
#include <map>
#include <random>
#include <set>
#include <vector>
#include "../datalib/dlworld.h"

namespace {

// A stand-in engine: page p holds bytes (p & 0xff); counts calls.
struct Engine {
  // Calls are counted even when they fail. lastcount is the page count of the latest read, from
  // which the tests tell the size of a window.
  int reads = 0, writes = 0, lastcount = 0;
  // A value other than 0 is returned as the engine's code. A failing read leaves the buffer's data
  // as it was.
  int failread = 0, failwrite = 0;
  std::vector<int> written;
} eng;

// Set by the Member constructor, so the fill pattern matches the page size of the member made
// last.
int32_t g_pagesize = 256;
// Fills count pages one after the other from *data, so a read of pages 5 and 6 gives one page of
// 5s followed by one of 6s. It accepts page numbers past the member's highest.
int fill_read(void *, WCLF *, WCBC *, char **data, int32_t page, int32_t count, word) {
  eng.reads++;
  eng.lastcount = count;
  if (eng.failread) return eng.failread;
  for (int32_t k = 0; k < count; k++) memset(*data + (size_t)k * g_pagesize, (page + k) & 0xff, g_pagesize);
  return 0;
}
int fake_write(void *, WCBC *, char *, int32_t page, int32_t) {
  eng.writes++;
  eng.written.push_back(page);
  return eng.failwrite;
}

struct Member {
  HC_ROW row{};
  VC_PDI pdi{};
  WCPF pf{};
  WCLF h{};
  Member(int32_t pagesize, int32_t highest, word scheme = 0) {
    // Clears counts and armed failures left by the previous member; a test therefore sets failread
    // after the constructor.
    eng = Engine{};
    g_pagesize = pagesize;
    row.read_page = fill_read;
    row.write = fake_write;
    pdi.row = &row;
    memcpy(pf.eye, "WCPF", 4);
    pf.pagesize = pagesize;
    pf.highest = highest;
    pf.library = &pdi;
    wtsini(&pf.treesem);
    wtsini(&pf.pagesem);
    memcpy(h.eye, "WCLF", 4);
    h.member = &pf;
    h.mode = 1;
    // Comes last because the choice depends on the handle's mode, which has to be set by then.
    EXPECT_EQ(0, hc_buffer_scheme(&h, scheme));
  }
  // A negative count gives buffers back, but one with users is kept, so tests set users back to 0
  // before the member goes. The pool is deleted after the buffers.
  ~Member() {
    int x = 0;
    if (pf.bufcount) wccnob(&h, -pf.bufcount, &x);
    if (pf.pagepool) wmpoold(pf.pagepool);
  }
  // extra goes in as the number wished for and comes back as the number given. The handle's two
  // counts are set here and not by wccnob.
  int grant(int n, int extra = 0) {
    int x = extra;
    int rc = wccnob(&h, n, &x);
    h.granted = n;
    h.extra = x;
    return rc;
  }
  // Walks from the head to the tail, the order in which the tests state what they expect.
  std::vector<WCBC *> age() {
    std::vector<WCBC *> v;
    for (WCBC *b = pf.agehead; b; b = b->agenext) v.push_back(b);
    return v;
  }
  int read(int32_t p, WCBC **b, word fl = 0) { return h.read(&h, b, p, fl); }
};

// ---- Page tree ----
int height(WCBC *n, bool *ok) {
  if (!n) return 0;
  int l = height(n->left, ok), r = height(n->right, ok);
  // The balance is the right height minus the left. ok is cleared on a mismatch and not set again,
  // so the caller starts it as true and one bad node anywhere is remembered.
  if (n->balance != r - l || n->balance < -1 || n->balance > 1) *ok = false;
  return 1 + (l > r ? l : r);
}
void inorder(WCBC *n, std::vector<int32_t> &v) {
  if (!n) return;
  inorder(n->left, v);
  v.push_back(n->page);
  inorder(n->right, v);
}

TEST_F(DataLib, PageTreeFollowsAModelOverRandomAddsAndDeletes) {
  Member m(256, 0);
  // A constant seed repeats the same sequence in every run, so a failing step number can be
  // reproduced.
  std::mt19937 rng(24);
  std::map<int32_t, WCBC *> model;
  // Sized in advance and not grown, because the tree keeps pointers to these blocks. Each block is
  // used once; when all are used, pages not in the tree are skipped and deletions go on.
  std::vector<WCBC> blocks(4000);
  size_t used = 0;
  for (int step = 0; step < 20000; step++) {
    int32_t p = (int32_t)(rng() % 3000) + 1;
    auto it = model.find(p);
    if (it == model.end() && used < blocks.size()) {
      WCBC *b = &blocks[used++];
      memcpy(b->eye, "WCBC", 4);
      b->page = p;
      ASSERT_EQ(0, wcbadd(&m.h, b));
      EXPECT_EQ(b, m.pf.insnode);
      model[p] = b;
    } else if (it != model.end()) {
      // The probe shares nothing but the page number with the stored block, which shows that
      // removal goes by page and not by address.
      WCBC probe{};
      memcpy(probe.eye, "WCBC", 4);
      probe.page = p;
      ASSERT_EQ(0, wcbdel(&m.h, &probe));
      EXPECT_EQ(nullptr, it->second->left);
      EXPECT_EQ(nullptr, it->second->right);
      model.erase(it);
    }
    if (step % 97 == 0) {
      bool ok = true;
      height(m.pf.root, &ok);
      ASSERT_TRUE(ok) << "balances at step " << step;
      std::vector<int32_t> v;
      inorder(m.pf.root, v);
      ASSERT_EQ(model.size(), v.size());
      size_t i = 0;
      for (auto &kv : model) ASSERT_EQ(kv.first, v[i++]);
      int32_t q = (int32_t)(rng() % 3000) + 1;
      auto f = model.find(q);
      EXPECT_EQ(f == model.end() ? nullptr : f->second, vc_find_bcb(&m.pf, q));
    }
  }
  // An absent page answers 0x80403841 and changes nothing.
  std::vector<int32_t> before, after;
  inorder(m.pf.root, before);
  WCBC probe{};
  memcpy(probe.eye, "WCBC", 4);
  probe.page = 5000;
  EXPECT_EQ((int)0x80403841u, wcbdel(&m.h, &probe));
  inorder(m.pf.root, after);
  EXPECT_EQ(before, after);
  // The nodes belong to blocks, which is destroyed before m, so the member must not keep a root
  // that points to them.
  m.pf.root = nullptr;
}

TEST_F(DataLib, DamagedBalancesGiveTheirCodes) {
  struct Case { int32_t rootbal; bool del; int32_t page; word code; } cases[] = {
      {2, false, 1, 0x8040383Du},   // insertion from the left into a +2 root
      {-2, false, 30, 0x8040383Eu}, // from the right into a -2 root
      {-2, true, 5, 0x8040383Fu},   // removal on the left of a -2 root
      {2, true, 30, 0x80403840u},   // removal on the right of a +2 root
  };
  for (auto &c : cases) {
    Member m(256, 0);
    WCBC r{}, l{}, x{}, n{};
    for (WCBC *b : {&r, &l, &x, &n}) memcpy(b->eye, "WCBC", 4);
    r.page = 10, l.page = 5, x.page = 30, n.page = c.page;
    m.pf.root = &r;
    r.left = &l;
    r.right = &x;
    // The root has one child on each side, so its true balance is 0. The value put in cannot occur
    // in a sound tree, and the change must be refused with the code for its side.
    r.balance = c.rootbal;
    int rc = c.del ? wcbdel(&m.h, &n) : wcbadd(&m.h, &n);
    EXPECT_EQ((int)c.code, rc) << c.page;
    m.pf.root = nullptr;
  }
}

// ---- Schemes ----
TEST_F(DataLib, SchemeChoice) {
  VC_GCB *g = vc_gcb();
  // A scheme of 1 wins over the debug bits. With scheme 0 the debug bits decide, and without them
  // mode 0x80 reads sequentially and mode 1 at random.
  struct Case { word dbg; word mode; word scheme; word flag; } cases[] = {
      {0, 1, 0, WCLF_RANDOM}, {VC_DBG_SEQ, 1, 0, WCLF_SEQ},
      {VC_DBG_SEQ, 1, 1, WCLF_INMEM}, {0, 0x80, 0, WCLF_SEQ}, {VC_DBG_RAND, 0x80, 0, WCLF_RANDOM},
  };
  for (auto &c : cases) {
    g->dbgbits = c.dbg;
    Member m(256, 0);
    // The constructor has already made a choice; clearing its flag leaves just the result of the
    // call under test.
    m.h.flags = 0;
    m.h.mode = c.mode;
    EXPECT_EQ(0, hc_buffer_scheme(&m.h, c.scheme));
    EXPECT_EQ(c.flag, m.h.flags) << c.dbg << " " << c.mode;
  }
  // The bits are global and would change the scheme of later tests.
  g->dbgbits = 0;
}

TEST_F(DataLib, RandomReadReusesByArrivalNotByLastUse) {
  Member m(256, 10);
  ASSERT_EQ(0, m.grant(2));
  EXPECT_EQ(2, m.pf.bufcount);
  WCBC *b1, *b2, *b1b, *b3;
  ASSERT_EQ(0, m.read(1, &b1));
  ASSERT_EQ(0, m.read(2, &b2));
  ASSERT_EQ(0, m.read(1, &b1b));
  EXPECT_EQ(b1, b1b);
  EXPECT_EQ(2, eng.reads);
  ASSERT_EQ(0, m.read(3, &b3));
  // The second read of page 1 was a hit and did not make it younger. Page 1 still arrived first,
  // so its buffer goes to page 3, although page 2 was used longer ago.
  EXPECT_EQ(b1, b3);
  EXPECT_EQ(3, b3->page);
  EXPECT_EQ(3, b3->data[0]);
  EXPECT_EQ(nullptr, vc_find_bcb(&m.pf, 1));
  EXPECT_EQ(b2, vc_find_bcb(&m.pf, 2));
}

TEST_F(DataLib, SequentialWindows) {
  // The member ends at page 6, so a miss on page 5 can read two pages at most, even with four
  // buffers granted.
  struct Case { int32_t cached; word flags; int32_t window; } cases[] = {
      {0, 0, 2},            // pages 5 and 6 in one call
      {6, 0, 1},            // page 6 cached: window 1
      {0, WC_READ_ONE, 1},  // one page asked
  };
  vc_gcb()->dbgbits = VC_DBG_SEQ;
  for (auto &c : cases) {
    Member m(256, 6);
    EXPECT_EQ(WCLF_SEQ, m.h.flags);
    ASSERT_EQ(0, m.grant(4));
    WCBC *b;
    // WC_READ_ONE keeps this read from bringing in neighbours, so just the page named by the case
    // is cached.
    if (c.cached) ASSERT_EQ(0, m.read(c.cached, &b, WC_READ_ONE));
    eng.reads = 0;
    ASSERT_EQ(0, m.read(5, &b, c.flags));
    EXPECT_EQ(1, eng.reads);
    EXPECT_EQ(c.window, eng.lastcount);
    EXPECT_EQ(5, b->data[0]);
    if (c.window == 2) {
      WCBC *b6 = vc_find_bcb(&m.pf, 6);
      ASSERT_NE(nullptr, b6);
      EXPECT_EQ(6, b6->data[0]);
      // A page read ahead is pinned at the tail, so it is not reused before it has been asked for.
      EXPECT_EQ(1, b6->pin);
      EXPECT_EQ(m.pf.agetail, b6);
    }
  }
  vc_gcb()->dbgbits = 0;
}

TEST_F(DataLib, TheNextMissAgesThePreviousWindow) {
  vc_gcb()->dbgbits = VC_DBG_SEQ;
  Member m(256, 8);
  ASSERT_EQ(0, m.grant(4));
  WCBC *b;
  ASSERT_EQ(0, m.read(1, &b));
  // Eight pages remain but four buffers were granted, so the window is four pages.
  EXPECT_EQ(4, eng.lastcount);
  for (int p = 1; p <= 4; p++) EXPECT_EQ(1, vc_find_bcb(&m.pf, p)->pin);
  // Pages 1 to 4 held: the next miss unpins them and, with nothing else
  // free, takes their buffers for its own window.
  ASSERT_EQ(0, m.read(7, &b));
  EXPECT_EQ(2, eng.lastcount);  // pages 7 and 8, the member's last
  EXPECT_EQ(7, b->data[0]);
  EXPECT_EQ(8, vc_find_bcb(&m.pf, 8)->data[0]);
  int pinned = 0;
  for (WCBC *x : m.age()) pinned += x->pin;
  // Only the new window is pinned; a pin left over from pages 1 to 4 would raise the count.
  EXPECT_EQ(2, pinned);
  EXPECT_EQ(4u, m.age().size());
  vc_gcb()->dbgbits = 0;
}

TEST_F(DataLib, InMemoryReadsAllThenOnePage) {
  Member m(256, 4, 1);
  ASSERT_EQ(0, m.grant(4));
  WCBC *b;
  ASSERT_EQ(0, m.read(1, &b));
  EXPECT_EQ(1, eng.reads);
  EXPECT_EQ(4, eng.lastcount);
  for (int p = 1; p <= 4; p++) {
    WCBC *x = vc_find_bcb(&m.pf, p);
    ASSERT_NE(nullptr, x);
    EXPECT_EQ(p, x->data[0]);
  }
  // Reuse a buffer: the next miss reads one page.
  ASSERT_EQ(0, m.read(9, &b));
  EXPECT_EQ(2, eng.reads);
  EXPECT_EQ(1, eng.lastcount);
}

TEST_F(DataLib, InMemoryNeverReadsPastItsStorage) {
  Member m(256, 50, 1);
  ASSERT_EQ(0, m.grant(3));
  WCBC *b;
  ASSERT_EQ(0, m.read(1, &b));
  // The member has 50 pages and three buffers, so the count is cut to three; a larger one would
  // write behind the buffers' storage.
  EXPECT_EQ(3, eng.lastcount);
}

TEST_F(DataLib, FailedReadsLeaveEveryBufferFree) {
  struct Case { word scheme; word dbg; } cases[] = {{0, 0}, {0, VC_DBG_SEQ}, {1, 0}};
  for (auto &c : cases) {
    vc_gcb()->dbgbits = c.dbg;
    Member m(256, 4, c.scheme);
    ASSERT_EQ(0, m.grant(3));
    eng.failread = (int)WCEIOERR;
    WCBC *b = nullptr;
    EXPECT_EQ((int)WCEIOERR, m.read(1, &b));
    EXPECT_EQ(nullptr, b);
    EXPECT_EQ(nullptr, m.pf.root);
    auto v = m.age();
    // All three buffers must be back in the age list with page 0, or the failed read would have
    // used them up for good.
    EXPECT_EQ(3u, v.size());
    for (WCBC *x : v) {
      EXPECT_EQ(0, x->page);
      EXPECT_EQ(0u, x->state);
      EXPECT_EQ(0, x->pin);
    }
    // A second read tries again, whole for the in-memory scheme.
    eng.failread = 0;
    ASSERT_EQ(0, m.read(1, &b));
    // Four pages and three buffers: the random scheme reads one page, the other two read three.
    EXPECT_EQ(c.scheme ? 3 : c.dbg ? 3 : 1, eng.lastcount);
  }
  vc_gcb()->dbgbits = 0;
}

// Applying it twice gives the original back, so one function serves both directions and the last
// argument can be ignored.
int xor_cipher(WCLF *h, int32_t, const char *src, char *dst, int) {
  for (int i = 0; i < h->member->pagesize; i++) dst[i] = (char)(src[i] ^ 0x5a);
  return 0;
}

TEST_F(DataLib, EncipheredMembers) {
  struct Case { word scheme; word dbg; } cases[] = {{0, 0}, {0, VC_DBG_SEQ}, {1, 0}};
  for (auto &c : cases) {
    vc_gcb()->dbgbits = c.dbg;
    Member m(256, 3, c.scheme);
    m.pf.fflags |= WCPF_F_CIPHER;
    ASSERT_EQ(0, m.grant(3));
    WCBC *b = nullptr;
    vc_cipher_hook = nullptr;
    EXPECT_EQ((int)WCENOCPH, m.read(1, &b));
    EXPECT_EQ(nullptr, m.pf.root);
    vc_cipher_hook = xor_cipher;
    ASSERT_EQ(0, m.read(1, &b));
    for (int p = 1; p <= (c.scheme || c.dbg ? 3 : 1); p++) {
      WCBC *x = vc_find_bcb(&m.pf, p);
      ASSERT_NE(nullptr, x);
      // Page 1 holds bytes of 1 and reads back as 0x5b. The first and the last byte are compared,
      // so a page changed just in part is noticed.
      EXPECT_EQ((char)(p ^ 0x5a), x->data[0]) << p;
      EXPECT_EQ((char)(p ^ 0x5a), x->data[255]) << p;
    }
    // A write through a refusing hook keeps nothing and marks the failure.
    vc_cipher_hook = nullptr;
    b->state |= WCBC_MODIFIED;
    EXPECT_EQ((int)WCENOCPH, vc_force_it(&m.h, b, WTSEM_SHARED));
    EXPECT_TRUE(m.pf.fflags & WCPF_F_WFAIL);
    EXPECT_EQ(0u, b->state & WCBC_MODIFIED);
    // The hook is asked before the engine, so plain data does not reach the member file when
    // enciphering is refused.
    EXPECT_EQ(0, eng.writes);
  }
  vc_cipher_hook = nullptr;
  vc_gcb()->dbgbits = 0;
}

TEST_F(DataLib, PickAndForce) {
  Member m(256, 10);
  ASSERT_EQ(0, m.grant(2));
  WCBC *a, *b;
  ASSERT_EQ(0, m.read(1, &a));
  ASSERT_EQ(0, m.read(2, &b));
  a->users = b->users = 1;
  // A value that is not null, so the check below proves that the call stored null itself.
  WCBC *chain = (WCBC *)1;
  int32_t c = 1;
  EXPECT_EQ(0, vvc_pick_bcbs(&m.h, &chain, &c));
  // Finding no buffer is not an error for the pick, which reports a count of 0; the read turns
  // that into WCENOBUF.
  EXPECT_EQ(0, c);
  EXPECT_EQ(nullptr, chain);
  WCBC *x;
  EXPECT_EQ((int)WCENOBUF, m.read(3, &x));
  // Only modified buffers free: written, then picked.
  a->users = b->users = 0;
  a->state = b->state = WCBC_MODIFIED;
  c = 2;
  EXPECT_EQ(0, vvc_pick_bcbs(&m.h, &chain, &c));
  EXPECT_EQ(2, c);
  EXPECT_EQ(2, eng.writes);
  EXPECT_TRUE(m.pf.fflags & WCPF_F_WRITTEN);
  // A failed write: a buffer without users gives its page up (head, page 0,
  // never written again); one in use keeps it and loses the modified bit.
  ASSERT_EQ(0, m.read(1, &a));
  ASSERT_EQ(0, m.read(2, &b));
  eng.failwrite = (int)WCENATHM;
  a->state = b->state = WCBC_MODIFIED;
  b->users = 1;
  EXPECT_EQ((int)WCENATHM, vc_force_it(&m.h, a, WTSEM_SHARED));
  EXPECT_EQ(0, a->page);
  EXPECT_EQ(m.pf.agehead, a);
  EXPECT_EQ(0u, a->state);
  EXPECT_EQ((int)WCENATHM, vc_force_it(&m.h, b, WTSEM_SHARED));
  EXPECT_EQ(2, b->page);
  EXPECT_EQ(0u, b->state & WCBC_MODIFIED);
  eng.failwrite = 0;
  // Neither buffer is marked modified after the failed writes, so forcing the whole member must
  // not call the engine again.
  int before = eng.writes;
  EXPECT_EQ(0, m.h.force(&m.h, nullptr));
  EXPECT_EQ(before, eng.writes);
  // Lets the member's destructor free this buffer.
  b->users = 0;
}

TEST_F(DataLib, BufferCountCountsWhatIsReallyFreed) {
  Member m(256, 10);
  ASSERT_EQ(0, m.grant(3, 2));
  EXPECT_EQ(5, m.pf.bufcount);
  EXPECT_EQ(2, m.h.extra);
  WCBC *a;
  ASSERT_EQ(0, m.read(1, &a));
  a->users = 1;
  int x = 0;
  // Asks for all five back while one has a user. The call still answers 0, so bufcount has to be
  // lowered by the four freed and not by the five asked for.
  EXPECT_EQ(0, wccnob(&m.h, -5, &x));
  EXPECT_EQ(1, m.pf.bufcount);  // four freed; the one in use stays
  EXPECT_EQ(a, m.pf.root);
  EXPECT_EQ(a, m.pf.agehead);
  a->users = 0;
  EXPECT_EQ(0, wccnob(&m.h, -1, &x));
  EXPECT_EQ(0, m.pf.bufcount);
  EXPECT_EQ(nullptr, m.pf.root);
  EXPECT_EQ(nullptr, m.pf.agehead);
}

TEST_F(DataLib, CreateSizesThePoolAndTriesAllBuffers) {
  Member m(4096, 10);
  int32_t x = 10;
  EXPECT_EQ(0, vvc_rand_create_bcbs(&m.h, 3, &x));
  // x went in as the 10 extra buffers and comes back as the total made, 3 + 10.
  EXPECT_EQ(13, x);
  // The buffers were made without wccnob, so the count is set by hand; with 0 the destructor would
  // not free them.
  m.pf.bufcount = 13;
  EXPECT_EQ(13u, m.age().size());
  EXPECT_TRUE(m.pf.fflags & WCPF_F_POOL);
  EXPECT_EQ(m.pf.pagepool, m.h.pool);
}

TEST_F(DataLib, AgeListOperations) {
  Member m(256, 0);
  WCBC b[6]{};
  for (auto &x : b) memcpy(x.eye, "WCBC", 4);
  WCPF &pf = m.pf;
  // Block numbers from head to tail: after the two new blocks 1 0, after the random page 1 0 2,
  // with the page read ahead 1 0 2 3, and after the second random page 1 0 2 4 3.
  WCAGENEW(&pf, &b[0]);
  EXPECT_EQ(&b[0], pf.agehead);
  EXPECT_EQ(&b[0], pf.ageins);
  EXPECT_EQ(nullptr, pf.agefirst);
  WCAGENEW(&pf, &b[1]);
  WCAGERAND(&pf, &b[2]);  // random page: insert mark at the tail
  EXPECT_EQ(&b[2], pf.ageins);
  EXPECT_EQ(&b[2], pf.agefirst);
  WCAGELAR(&pf, &b[3]);   // read ahead: tail, pinned
  EXPECT_EQ(&b[3], pf.agetail);
  EXPECT_EQ(1, b[3].pin);
  WCAGERAND(&pf, &b[4]);  // after the insert mark, before the read-ahead page
  EXPECT_EQ(&b[4], pf.ageins);
  EXPECT_EQ(&b[4], b[3].ageprev);
  // Block 3 leaves the tail and goes before block 2, giving 1 0 3 2 4. It becomes the first-page
  // mark itself, so the next consumed page would go before it.
  WCAGESEQCLEAN(&pf, &b[3]);  // consumed: just before the first-page mark
  EXPECT_EQ(&b[3], pf.agefirst);
  std::vector<WCBC *> want = {&b[1], &b[0], &b[3], &b[2], &b[4]};
  EXPECT_EQ(want, m.age());
  // Some of these blocks are also marks, so unlinking has to move or clear agefirst and ageins as
  // well as the two ends.
  for (WCBC *x : want) WCUNLINK(&pf, x);
  EXPECT_EQ(nullptr, pf.agehead);
  EXPECT_EQ(nullptr, pf.agetail);
  EXPECT_EQ(nullptr, pf.agefirst);
  EXPECT_EQ(nullptr, pf.ageins);
}

}  // namespace
