// Return-code lists over a small world of their own: a zeroed global control
// block, test pools over malloc that can be made to fail and that check every
// free, and task blocks and run environments laid out as the task manager's
// header defines them.
// The system headers come first: qel.h names a code W_OK, which <unistd.h>
// (pulled in by GoogleTest) defines as a macro.
#include "wrint.h"

#include <gtest/gtest.h>

#include <stdarg.h>
#include <stdio.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// A pool whose first two words are the allocate and free routines.
struct TestPool {
  WMPOOL p{};
  bool fail = false;
  int budget = -1;  // allocations that succeed before every later one fails; -1 no limit
  int allocs = 0;
  std::map<void *, uint32_t> live;

  TestPool() {
    p.alloc = [](WMPOOL *pool, uint32_t len, uint32_t flags) -> void * {
      TestPool *t = (TestPool *)pool;
      if (t->fail || t->budget == 0) return nullptr;
      if (t->budget > 0) t->budget--;
      if (len == 0) return (void *)1;
      void *a = malloc(len);
      memset(a, (flags & WM_ZERO) ? 0 : 0xA5, len);
      t->live[a] = len;
      t->allocs++;
      return a;
    };
    p.free = [](WMPOOL *pool, void *addr, uint32_t len, uint32_t) {
      TestPool *t = (TestPool *)pool;
      if ((uintptr_t)addr <= 1) return;
      auto it = t->live.find(addr);
      ASSERT_NE(it, t->live.end()) << "free of a block this pool never gave";
      EXPECT_EQ(it->second, len) << "free with another length than allocated";
      memset(addr, 0xDD, len);
      free(addr);
      t->live.erase(it);
    };
  }
  ~TestPool() {
    for (auto &b : live) free(b.first);
  }
  WMPOOL *pool() { return &p; }
};

struct Task {
  WTTCB *tcb;
  TestPool pool;
  Task() {
    tcb = (WTTCB *)calloc(1, sizeof(WTTCB));
    tcb->self = qw(tcb);
    tcb->heappool = pool.pool();
  }
  ~Task() { free(tcb); }
  word id() const { return qw(tcb); }
  WR_TASK *st() const { return wr_state(tcb); }
};

struct Reb {
  WTREB *reb;
  TestPool pool;
  Reb() {
    reb = (WTREB *)calloc(1, sizeof(WTREB));
    reb->id = qw(reb);
    reb->pool = pool.pool();
  }
  ~Reb() { free(reb); }
};

class RetCodes : public ::testing::Test {
 protected:
  word gcb[GCB_WORDS] = {};
  TestPool inserts, states;
  WR_GCB g{};
  std::vector<std::unique_ptr<Task>> tasks;

  void SetUp() override {
    v_global_gcb_anchor = gcb;
    g.statepool = states.pool();
    g.pool = inserts.pool();
    gcb[GCB_WRGCB] = qw(&g);
  }
  void TearDown() override {
    for (auto &t : tasks) wrtterm(t->tcb);
    EXPECT_TRUE(inserts.live.empty()) << inserts.live.size() << " insert blocks left";
    EXPECT_TRUE(states.live.empty());
    v_global_gcb_anchor = nullptr;
  }
  Task &task() {
    tasks.push_back(std::make_unique<Task>());
    Task &t = *tasks.back();
    EXPECT_EQ(wrtinit(t.tcb), 0);
    return t;
  }
  void run(Task &t) { gcb[GCB_WTSELF] = t.id(); }

  // Indexes and codes of the running task's list, oldest first.
  static std::vector<std::pair<int32_t, word>> entries(WR_ENTRY *list) {
    std::vector<std::pair<int32_t, word>> v;
    if (WR_ENTRY *e = list) do {
        v.push_back({e->info.index, e->info.code});
        e = e->next;
      } while (e != list);
    return v;
  }
  static std::string insert(const WR_ENTINFO *e, int k) {
    const void *a;
    int32_t n;
    if (wrgtsub(e, k, &a, &n) != 0) return "<none>";
    return std::string((const char *)a, n);
  }
  static void record(wrcode code, const char *text) {
    wrmksub(1, text, (uint32_t)strlen(text));
    wradle(code);
  }
};

using Pairs = std::vector<std::pair<int32_t, word>>;

TEST_F(RetCodes, InsertBlockLayout) {
  Task &a = task();
  run(a);
  // Laid out in a fresh block, and again over a longer block that it reuses:
  // the padding is zero either way.
  for (const char *before : {"", "0123456789abcdefghijklmn"}) {
    SCOPED_TRACE(before);
    if (*before) {
      ASSERT_EQ(wrmksub(1, before, (uint32_t)strlen(before)), 0);
    }
    uint8_t *was = a.st()->current->info.insblk;
    ASSERT_EQ(wrmksub(2, "bb", 2u, "ccc", 3u), 0);
    WR_ENTRY *cur = a.st()->current;
    if (*before) {
      EXPECT_EQ(cur->info.insblk, was);
    }
    EXPECT_EQ(cur->info.inslen, 24u);
    EXPECT_EQ(cur->blksize, *before ? 36u : 28u);
    const uint8_t want[28] = {2, 0, 0, 0, 0, 0, 0, 0, 'b', 'b', 0, 0, 3, 0,
                              0, 0, 1, 0, 0, 0, 'c', 'c', 'c', 0, 1, 0, 0, 0};
    EXPECT_EQ(memcmp(cur->info.insblk, want, 28), 0);
    EXPECT_EQ((uint8_t *)cur->count, cur->info.insblk + 24);
  }

  EXPECT_EQ(insert(nullptr, 0), "bb");
  EXPECT_EQ(insert(nullptr, 1), "ccc");
  EXPECT_EQ(insert(nullptr, 2), "<none>");
  EXPECT_EQ(insert(nullptr, -1), "<none>");
}

TEST_F(RetCodes, ContinuationKeepsTheListANewFailureEmptiesIt) {
  Task &a = task();
  run(a);
  record(0x80001001, "one");
  record(0xC0001002, "two");
  EXPECT_EQ(entries(a.st()->list), (Pairs{{0, 0x80001001}, {1, 0xC0001002}}));
  record(0x80001003, "three");
  EXPECT_EQ(entries(a.st()->list), (Pairs{{0, 0x80001003}}));

  WR_ENTINFO *e;
  ASSERT_EQ(wrgtlet(0, &e), 0);
  EXPECT_EQ(insert(e, 0), "three");
}

TEST_F(RetCodes, FullListReusesTheEntryBeforeTheNewest) {
  Task &a = task();
  run(a);
  a.pool.fail = true;  // only the three spares are left
  record(0x80001000, "e0");
  record(0xC0001001, "e1");
  record(0xC0001002, "e2");
  record(0xC0001003, "e3");
  EXPECT_EQ(entries(a.st()->list), (Pairs{{0, 0x80001000}, {2, 0xC0001002}, {3, 0xC0001003}}));

  WR_ENTINFO *e;
  EXPECT_EQ(wrgtlet(1, &e), (wrcode)WR_REUSED);
  EXPECT_EQ(e, nullptr);
  ASSERT_EQ(wrgtlet(2, &e), 0);
  EXPECT_EQ(insert(e, 0), "e2");
  ASSERT_EQ(wrgtlet(4, &e), 0);  // the current entry
  EXPECT_EQ(e->index, 4);
  EXPECT_EQ(insert(e, 0), "e3");
  EXPECT_EQ(wrgtlet(5, &e), (wrcode)WR_NOENTRY);
  EXPECT_EQ(wrgtlet(-1, &e), (wrcode)WR_NOENTRY);
  int32_t last;
  EXPECT_EQ(wrlstlt(&last), 0);
  EXPECT_EQ(last, 4);
}

TEST_F(RetCodes, LastIndexOfAFreshTask) {
  Task &a = task();
  run(a);
  int32_t last = 99;
  EXPECT_EQ(wrlstlt(&last), (wrcode)WR_EMPTY);
  EXPECT_EQ(last, -1);
  wrmksub(1, "x", 1u);
  EXPECT_EQ(wrlstlt(&last), 0);
  EXPECT_EQ(last, 0);
  wradle(0x80001001);
  EXPECT_EQ(wrlstlt(&last), 0);
  EXPECT_EQ(last, 1);
  wrmksub(0);  // no inserts
  wrfretl(a.tcb);
  EXPECT_EQ(wrlstlt(&last), (wrcode)WR_EMPTY);
}

TEST_F(RetCodes, HeldListIgnoresRecording) {
  Task &a = task();
  run(a);
  record(0x80001001, "kept");
  EXPECT_EQ(wrholds(1), 0);
  EXPECT_EQ(wrholds(2), 1);
  EXPECT_EQ(wrmksub(1, "lost", 4u), 0);
  wradle(0x80001002);
  EXPECT_EQ(entries(a.st()->list), (Pairs{{0, 0x80001001}}));
  EXPECT_EQ(insert(nullptr, 0), "kept");
  EXPECT_EQ(wrholds(0), 1);
  EXPECT_EQ(wrholds(2), 0);
}

TEST_F(RetCodes, InsertBlocksAreSharedAndCounted) {
  Task &a = task();
  run(a);
  wrmksub(1, "shared", 6u);
  word *count = a.st()->current->count;
  wradle(0x80001001);
  wradle(0xC0001002);
  EXPECT_EQ(*count, 3u);  // the current entry and two list entries
  EXPECT_EQ(inserts.live.size(), 1u);

  // A new insert leaves the shared block to the list.
  wrmksub(1, "new", 3u);
  EXPECT_EQ(*count, 2u);
  EXPECT_EQ(inserts.live.size(), 2u);

  // Held alone and large enough: the block is reused in place.
  uint8_t *blk = a.st()->current->info.insblk;
  wrmksub(1, "n2", 2u);
  EXPECT_EQ(a.st()->current->info.insblk, blk);
  EXPECT_EQ(insert(nullptr, 0), "n2");
  // Held alone but too small: it is replaced.
  wrmksub(1, "a much longer insert", 20u);
  EXPECT_EQ(inserts.live.size(), 2u);
  EXPECT_EQ(insert(nullptr, 0), "a much longer insert");

  wrfretl(a.tcb);
  EXPECT_EQ(inserts.live.size(), 1u);  // the list's block went with its last reference
}

TEST_F(RetCodes, InsertsRebuiltFromTheCurrentEntrysOwnBlock) {
  Task &a = task();
  run(a);
  // A caller swaps the inserts it reads back: the block they come from is
  // neither overwritten while they are copied nor freed before.
  struct Case {
    const char *first, *second;
  } cases[] = {{"name", "value"}, {"a", "a longer second insert"}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.first);
    ASSERT_EQ(wrmksub(2, c.first, (uint32_t)strlen(c.first), c.second, (uint32_t)strlen(c.second)), 0);
    const void *p0, *p1;
    int32_t n0, n1;
    ASSERT_EQ(wrgtsub(nullptr, 0, &p0, &n0), 0);
    ASSERT_EQ(wrgtsub(nullptr, 1, &p1, &n1), 0);
    ASSERT_EQ(wrmksub(2, p1, (uint32_t)n1, p0, (uint32_t)n0), 0);
    EXPECT_EQ(insert(nullptr, 0), c.second);
    EXPECT_EQ(insert(nullptr, 1), c.first);
    EXPECT_EQ(inserts.live.size(), 1u);  // the old block went back
  }
  // Taking the same insert twice makes a block of both, from the old one.
  ASSERT_EQ(wrmksub(1, "xy", 2u), 0);
  const void *p;
  int32_t n;
  ASSERT_EQ(wrgtsub(nullptr, 0, &p, &n), 0);
  ASSERT_EQ(wrmksub(3, p, (uint32_t)n, "-", 1u, p, (uint32_t)n), 0);
  EXPECT_EQ(insert(nullptr, 0) + insert(nullptr, 1) + insert(nullptr, 2), "xy-xy");
}

TEST_F(RetCodes, NoMemoryForInserts) {
  Task &a = task();
  run(a);
  wrmksub(1, "old", 3u);
  wradle(0x80001001);
  inserts.fail = true;
  EXPECT_EQ(wrmksub(1, "new", 3u), (wrcode)W_ENOMEM);
  EXPECT_EQ(a.st()->current->info.insblk, nullptr);
  WR_ENTINFO *e;
  ASSERT_EQ(wrgtlet(0, &e), 0);
  EXPECT_EQ(insert(e, 0), "old");
}

TEST_F(RetCodes, FrameCapacityAndChain) {
  Task &a = task();
  run(a);
  Reb r;
  WRFL *f1, *f2;
  ASSERT_EQ(wrinlf(&f1, 1, r.reb), 0);
  EXPECT_EQ(f1->capacity, 3);
  EXPECT_EQ(wr_count(f1->spares), 3);
  ASSERT_EQ(wrinlf(&f2, -1, r.reb), 0);
  EXPECT_EQ(wr_reb_frames(r.reb), qw(f2));
  EXPECT_EQ(f2->next, f1);
  EXPECT_EQ(f1->reb, r.reb);
  EXPECT_EQ(wrfrlf(f1), 0);
  EXPECT_EQ(wr_reb_frames(r.reb), qw(f2));
  EXPECT_EQ(f2->next, nullptr);
  EXPECT_EQ(wrfrlf(f2), 0);
  EXPECT_EQ(wr_reb_frames(r.reb), 0u);
  EXPECT_TRUE(r.pool.live.empty());
  EXPECT_EQ(a.tcb->hold2, 0);
}

TEST_F(RetCodes, FrameWithoutMemoryLeavesNothing) {
  Task &a = task();
  run(a);
  Reb r;
  for (int failat = 0; failat < 4; failat++) {
    // Fail the frame itself, then each of its spare entries.
    r.pool.budget = failat;
    WRFL *f = (WRFL *)8;
    EXPECT_EQ(wrinlf(&f, 3, r.reb), (wrcode)W_ENOMEM);
    EXPECT_EQ(f, nullptr);
    EXPECT_TRUE(r.pool.live.empty());
    EXPECT_EQ(wr_reb_frames(r.reb), 0u);
  }
}

TEST_F(RetCodes, EveryFrameServiceChecksTheEyeCatcher) {
  Task &a = task();
  run(a);
  word notframe[8] = {0x4C465258, 0, 0, 0, 0, 0, 3, 0};  // "XRFL"
  WRFL *f = (WRFL *)notframe;
  WR_ENTINFO *e;
  int32_t n;
  wrcode c;
  EXPECT_EQ(wrclrlf(f), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrfrlf(f), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrcpl(0x80001001, f), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrgtlef(f, 0, &e), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrlstlf(f, &n), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrcatlt(f), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrrepl(f, &c), (wrcode)WR_NOTFRAME);
  EXPECT_EQ(wrclrlf(nullptr), (wrcode)WR_NOTFRAME);
}

TEST_F(RetCodes, EmptyFrame) {
  Task &a = task();
  run(a);
  Reb r;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, 3, r.reb), 0);
  WR_ENTINFO *e;
  int32_t last;
  EXPECT_EQ(wrgtlef(f, 0, &e), (wrcode)WR_NOENTRY);
  EXPECT_EQ(wrlstlf(f, &last), (wrcode)WR_EMPTY);
  EXPECT_EQ(last, -1);

  // Replacing by an empty frame leaves no list, no inserts and code 0.
  record(0x80001001, "gone");
  wrcode code = 5;
  EXPECT_EQ(wrrepl(f, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(a.st()->list, nullptr);
  EXPECT_EQ(a.st()->current->info.insblk, nullptr);
  wrrterm(r.reb);
}

// A list with inserts goes from one task to another through a frame: the
// frame gets the list and the current entry, and the receiver replaces its
// own list with it; the inserts outlive the sender.
TEST_F(RetCodes, ListCarriedAcrossTasksByFrame) {
  Task &a = task();
  Task &b = task();
  Reb r;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, -1, r.reb), 0);

  run(a);
  record(0x80001001, "member A.B not found");
  record(0xC0001002, "library A");
  wrmksub(2, "file", 4u, "x.dat", 5u);
  ASSERT_EQ(wrcpl(0xC0001003, f), 0);
  EXPECT_EQ(a.st()->hold, 0u);
  EXPECT_EQ(entries(f->list), (Pairs{{0, 0x80001001}, {1, 0xC0001002}, {2, 0xC0001003}}));
  int32_t last;
  EXPECT_EQ(wrlstlf(f, &last), 0);
  EXPECT_EQ(last, 2);
  WR_ENTINFO *e;
  ASSERT_EQ(wrgtlef(f, 2, &e), 0);
  EXPECT_EQ(insert(e, 1), "x.dat");
  EXPECT_EQ(wrgtlef(f, 3, &e), (wrcode)WR_NOENTRY);

  // The sender goes away before the receiver reads the frame.
  wrtterm(a.tcb);
  EXPECT_EQ(wr_anchor(a.tcb), 0u);

  run(b);
  record(0x80009999, "own");
  wrcode code = 0;
  ASSERT_EQ(wrrepl(f, &code), 0);
  EXPECT_EQ(code, (wrcode)0xC0001003);
  EXPECT_EQ(entries(b.st()->list), (Pairs{{0, 0x80001001}, {1, 0xC0001002}}));
  ASSERT_EQ(wrgtlet(0, &e), 0);
  EXPECT_EQ(insert(e, 0), "member A.B not found");
  ASSERT_EQ(wrgtlet(2, &e), 0);  // the current entry
  EXPECT_EQ(insert(e, 0), "file");
  EXPECT_EQ(insert(e, 1), "x.dat");

  // The frame is freed; the receiver's copies keep their inserts.
  EXPECT_EQ(wrfrlf(f), 0);
  EXPECT_TRUE(r.pool.live.empty());
  ASSERT_EQ(wrgtlet(1, &e), 0);
  EXPECT_EQ(insert(e, 0), "library A");
}

TEST_F(RetCodes, FrameListGoesInFrontOfTheTasksList) {
  Task &a = task();
  Task &b = task();
  Reb r;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, 3, r.reb), 0);
  run(a);
  record(0x80001001, "a0");
  record(0xC0001002, "a1");
  wrcpl(0xC0001003, f);  // frame 0, 1, 2

  run(b);
  record(0x80002001, "b0");
  record(0xC0002002, "b1");
  ASSERT_EQ(wrcatlt(f), 0);
  EXPECT_EQ(entries(b.st()->list), (Pairs{{0, 0x80001001},
                                          {1, 0xC0001002},
                                          {2, 0xC0001003},
                                          {3, 0x80002001},
                                          {4, 0xC0002002}}));
  int32_t last;
  EXPECT_EQ(wrlstlt(&last), 0);
  EXPECT_EQ(last, 5);
  WR_ENTINFO *e;
  ASSERT_EQ(wrgtlet(3, &e), 0);
  EXPECT_EQ(insert(e, 0), "b0");
  ASSERT_EQ(wrgtlet(1, &e), 0);
  EXPECT_EQ(insert(e, 0), "a1");
  EXPECT_EQ(b.st()->hold, 0u);

  // Held: nothing is put in front.
  wrholds(1);
  EXPECT_EQ(wrcatlt(f), 0);
  wrholds(0);
  EXPECT_EQ(entries(b.st()->list).size(), 5u);
  wrrterm(r.reb);
}

TEST_F(RetCodes, ListCopiedToAnotherTask) {
  Task &a = task();
  Task &b = task();
  run(b);
  record(0x80002001, "b's own");
  run(a);
  record(0x80001001, "a0");
  record(0xC0001002, "a1");
  wrmksub(1, "pending", 7u);

  EXPECT_EQ(wrtcpl(b.id()), 0);
  EXPECT_EQ(entries(b.st()->list), (Pairs{{0, 0x80001001}, {1, 0xC0001002}}));
  EXPECT_EQ(b.st()->current->info.insblk, a.st()->current->info.insblk);
  EXPECT_EQ(*a.st()->current->count, 2u);
  EXPECT_EQ(a.st()->hold, 0u);
  EXPECT_EQ(b.st()->hold, 0u);
  EXPECT_EQ(entries(a.st()->list).size(), 2u);

  // Copying to itself changes nothing; a held target is left alone.
  EXPECT_EQ(wrtcpl(1), 0);
  EXPECT_EQ(entries(a.st()->list).size(), 2u);
  b.st()->hold = 1;
  record(0x80001005, "newer");
  EXPECT_EQ(wrtcpl(b.id()), 0);
  EXPECT_EQ(entries(b.st()->list).size(), 2u);
  b.st()->hold = 0;

  word bogus[4] = {1234, 0, 0, 0};
  EXPECT_EQ(wrtcpl(qw(bogus)), (wrcode)WTENOTSK);
}

TEST_F(RetCodes, CodeCarriedFromATaskWithoutList) {
  Task &a = task();
  run(a);
  Reb r;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, 3, r.reb), 0);
  wrtterm(a.tcb);  // the sender's state has ended
  EXPECT_EQ(wrcpl(0x80001234, f), 0);
  EXPECT_EQ(entries(f->list), (Pairs{{0, 0x80001234}}));
  wrrterm(r.reb);
}

TEST_F(RetCodes, EnvironmentEndFreesItsFrames) {
  Task &a = task();
  run(a);
  Reb r;
  WRFL *f1, *f2;
  ASSERT_EQ(wrinlf(&f1, 3, r.reb), 0);
  ASSERT_EQ(wrinlf(&f2, 5, r.reb), 0);
  record(0x80001001, "x");
  wrcpl(0, f1);
  wrcpl(0x80001002, f2);
  wrfretl(a.tcb);
  wrmksub(0);
  EXPECT_EQ(inserts.live.size(), 1u);  // held by the frames only
  wrrterm(r.reb);
  EXPECT_EQ(wr_reb_frames(r.reb), 0u);
  EXPECT_TRUE(r.pool.live.empty());
  EXPECT_TRUE(inserts.live.empty());
  EXPECT_EQ(a.tcb->hold2, 0);
}

TEST_F(RetCodes, FullFrameReusesItsEntryBeforeTheNewest) {
  Task &a = task();
  run(a);
  Reb r;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, 3, r.reb), 0);
  record(0x80001000, "e0");
  record(0xC0001001, "e1");
  record(0xC0001002, "e2");
  r.pool.fail = true;  // the frame has its three spares only
  EXPECT_EQ(wrcpl(0xC0001003, f), (wrcode)WR_REUSED);
  EXPECT_EQ(entries(f->list), (Pairs{{0, 0x80001000}, {2, 0xC0001002}, {3, 0xC0001003}}));
  WR_ENTINFO *e;
  EXPECT_EQ(wrgtlef(f, 1, &e), (wrcode)WR_REUSED);
  r.pool.fail = false;
  EXPECT_EQ(wrclrlf(f), 0);
  EXPECT_EQ(f->list, nullptr);
  EXPECT_EQ(wr_count(f->spares), 3);
  wrrterm(r.reb);
}

TEST_F(RetCodes, TaskStateWithoutMemoryLeavesNothing) {
  Task t;
  t.pool.fail = true;
  EXPECT_EQ(wrtinit(t.tcb), (wrcode)W_ENOMEM);
  EXPECT_EQ(wr_anchor(t.tcb), 0u);
  EXPECT_TRUE(states.live.empty());
  states.fail = true;
  t.pool.fail = false;
  EXPECT_EQ(wrtinit(t.tcb), (wrcode)W_ENOMEM);
  EXPECT_TRUE(t.pool.live.empty());
}

TEST_F(RetCodes, NoStateRecordsNothingAndDoesNotCrash) {
  Task t;  // never given a state
  run(t);
  EXPECT_EQ(wrmksub(1, "x", 1u), 0);
  wradle(0x80001001);
  int32_t last;
  EXPECT_EQ(wrlstlt(&last), (wrcode)WR_EMPTY);
  WR_ENTINFO *e;
  EXPECT_EQ(wrgtlet(0, &e), (wrcode)WR_NOENTRY);
  EXPECT_EQ(wrholds(2), 0);
}

// A console writer (print-vector slot 58) that shows the fatal exit's
// values on standard error: {code, module, text} follow its format.
int32_t stderr_console(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  wrcode rc = va_arg(ap, wrcode);
  const char *module = va_arg(ap, const char *);
  const char *text = va_arg(ap, const char *);
  va_end(ap);
  fprintf(stderr, "%s|%08x|%s|%s\n", format, (unsigned)rc, module ? module : "",
          text ? text : "");
  return 0;
}

using RetCodesDeathTest = RetCodes;
TEST_F(RetCodesDeathTest, IllegalHoldModeEndsTheSystem) {
  Task &a = task();
  run(a);
  word printv[59] = {};
  printv[58] = (word)(uintptr_t)&stderr_console;
  gcb[GCB_PRINTV] = qw(printv);
  for (int mode : {3, -1}) {
    SCOPED_TRACE(mode);
    EXPECT_DEATH(wrholds(mode), "FATAL ERROR.*WRHOLDS - ILLEGAL ARGUMENT");
  }
  gcb[GCB_PRINTV] = 0;
}

// The session's output converter comes from the kernel library: from its
// 32-bit characters to the session encoding, ISO 8859-1 until the session
// encoding is set up.
std::vector<std::pair<int, int>> conv_asked;
zn_converter fake_converter;
zn_converter *fake_converter_create(zn_handle *, int from, int to) {
  conv_asked.push_back({from, to});
  return &fake_converter;
}

TEST_F(RetCodes, SessionOutputConverterFromTheLibrary) {
  EXPECT_EQ(wr_session_outconv(), nullptr) << "no library";
  zn_ops ops{};
  zn_handle h{};
  h.ops = &ops;
  gcb[GCB_ZNHANDLE] = qw(&h);
  conv_asked.clear();
  EXPECT_EQ(wr_session_outconv(), nullptr) << "a library without converters";
  ops.converter_create = fake_converter_create;
  EXPECT_EQ(wr_session_outconv(), &fake_converter);
  EXPECT_EQ(conv_asked, (std::vector<std::pair<int, int>>{{27, 29}}));
  gcb[GCB_ZNHANDLE] = 0;
}

}  // namespace
