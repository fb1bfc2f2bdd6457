// Task queues, task messages and run loops.
#include <gtest/gtest.h>
#include <cstring>
#include <thread>
#include "../tasks/world.h"

using namespace world;

namespace {

// Checks the queue services, task messages and run loops against a task world that is booted
// before each test and shut down after it, once per vehicle mode. The test body itself runs as a
// task: it calls the services directly, and spawned tasks get their turn when it yields with
// vtdoit or waits in join. Queue tests thread elements through a link placed first in each
// element, so a cursor can be cast back to the whole element. Many objects are static, so they
// outlive a test and are set up again for the second mode.
struct Elem {
  WTQELEM link;
  uint8_t key[4];
  int n;
};

struct TaskQueue : ::testing::TestWithParam<int> {
  void SetUp() override {
    boot(GetParam());
    vt_tgcb()->errlevel = 1;
  }
  void TearDown() override { shutdown(); }
};

TEST_P(TaskQueue, FifoCursorAndRemoval) {
  WTQHDR q;
  word user = 77;
  ASSERT_EQ(0, wtqcret(&q, &user, 0));
  EXPECT_EQ(77u, q.user);
  EXPECT_EQ((int)WTWQEMPT, wtqany(&q));
  WTQELEM *c = nullptr;
  EXPECT_EQ((int)WTWEOQ, wtqfwd(&q, &c));
  EXPECT_EQ(reinterpret_cast<WTQELEM *>(&q), c) << "an empty queue leaves the cursor on the header";
  // The comma expression clears the cursor before its address is passed; a null cursor asks for
  // the first element.
  EXPECT_EQ((int)WTWQEMPT, wtqrem(&q, (c = nullptr, &c)));
  Elem e[3] = {};
  for (int i = 0; i < 3; i++) e[i].n = i, wtqadd(&q, &e[i].link);
  EXPECT_EQ(0, wtqany(&q));
  std::string seen;
  c = nullptr;
  while (wtqfwd(&q, &c) == 0) seen += std::to_string(reinterpret_cast<Elem *>(c)->n);
  EXPECT_EQ("012", seen);
  // The loop above ended with the cursor on the header, so this step wraps round to element 0.
  EXPECT_EQ(0, wtqfwd(&q, &c)) << "after the end the next step starts at the first element";
  EXPECT_EQ(&e[0].link, c);
  // A cursor naming an element removes that one, even from the middle of a FIFO queue.
  c = &e[1].link;
  EXPECT_EQ(0, wtqrem(&q, &c));
  // Removal clears the owner but leaves the cursor on e[1], so the next two calls are made with an
  // element that is in no queue.
  EXPECT_EQ(nullptr, e[1].link.owner);
  EXPECT_EQ((int)WTWNQUED, wtqrem(&q, &c)) << "no longer queued";
  EXPECT_EQ((int)WTWNQUED, wtqfwd(&q, &c));
  c = nullptr;
  EXPECT_EQ(0, wtqrem(&q, &c));
  EXPECT_EQ(&e[0].link, c);
  WTQHDR other;
  wtqcret(&other, nullptr, 0);
  // e[2] is still on q, so a different valid header must refuse to remove it.
  c = &e[2].link;
  EXPECT_EQ((int)WTWNQUED, wtqrem(&other, &c));
  // A header whose self word is wrong is refused by every service.
  WTQHDR moved = q;
  // The copy carries the self word of q to a new address, where it no longer matches.
  EXPECT_EQ((int)WTSBDHD, wtqany(&moved));
  EXPECT_EQ((int)WTSBDHD, wtqadd(&moved, &e[1].link));
  EXPECT_EQ((int)WTSBDHD, wtqfwd(&moved, &c));
  EXPECT_EQ((int)WTSBDHD, wtqrem(&moved, &c));
  EXPECT_EQ((int)WTSBDHD, wtqsrch(&moved, &c, 1, 0, "", 0));
}

TEST_P(TaskQueue, LifoGivesUpItsFirstElementOnly) {
  WTQHDR q;
  wtqcret(&q, nullptr, 1);
  Elem e[3] = {};
  for (int i = 0; i < 3; i++) e[i].n = i, wtqadd(&q, &e[i].link);
  WTQELEM *c = &e[1].link;
  // Element 2 was added last and is therefore first; the cursor names element 1, which a LIFO
  // queue will not give up.
  EXPECT_EQ((int)WTSBDRQ, wtqrem(&q, &c));
  std::string order;
  for (c = nullptr; wtqrem(&q, (c = nullptr, &c)) == 0;) order += std::to_string(reinterpret_cast<Elem *>(c)->n);
  EXPECT_EQ("210", order);
}

TEST_P(TaskQueue, SearchRelations) {
  WTQHDR q;
  wtqcret(&q, nullptr, 0);
  // Keys compared as unsigned bytes: 0x80 is greater than 0x7F.
  const uint8_t keys[4][2] = {{0x10, 0x00}, {0x7F, 0xFF}, {0x80, 0x00}, {0x7F, 0xFF}};
  Elem e[4] = {};
  for (int i = 0; i < 4; i++) {
    e[i].n = i;
    memcpy(e[i].key, keys[i], 2);
    wtqadd(&q, &e[i].link);
  }
  const uint8_t key[2] = {0x7F, 0xFF};
  // Flag bits are 1 equal, 2 less and 4 greater, so 6 means different. A from of -1 starts with a
  // null cursor, otherwise the search begins after that element; a found of -1 means no match.
  struct { word flags; word len; int from; int rc; int found; } cases[] = {
      {1, 2, -1, 0, 1},       // equal
      {1, 2, 1, 0, 3},        // from the cursor on: the next equal one
      {2, 2, -1, 0, 0},       // less
      {4, 2, -1, 0, 2},       // greater, unsigned
      {6, 2, -1, 0, 0},       // different
      {6, 2, 0, 0, 2},        // different, after the first
      {1, 0, -1, 0, 0},       // length 0 matches the first element
      {6, 0, -1, (int)WTWNOMAT, -1},
      {2, 1, 2, (int)WTWNOMAT, -1},  // nothing after element 2 is below 0x7F
  };
  for (auto &k : cases) {
    WTQELEM *c = k.from < 0 ? nullptr : &e[k.from].link;
    WTQELEM *before = c;
    // The key is located by its offset from the link, which equals its offset in Elem only because
    // link is the first member.
    int rc = wtqsrch(&q, &c, k.flags, offsetof(Elem, key), key, k.len);
    EXPECT_EQ(k.rc, rc) << "flags " << k.flags << " len " << k.len << " from " << k.from;
    if (k.found >= 0) EXPECT_EQ(&e[k.found].link, c) << "flags " << k.flags;
    else EXPECT_EQ(before, c) << "the cursor is restored";
  }
}

TEST_P(TaskQueue, SharedWithAForeignThread) {
  // A real thread and the task world add to and take from one queue; every
  // element is taken exactly once.
  static WTQHDR q;
  wtqcret(&q, nullptr, 0);
  enum { N = 20000 };
  // The first N elements belong to the task and the last N to the thread, so neither adds the
  // other's. Both objects are static because the thread's lambda captures nothing.
  static Elem e[2 * N];
  std::thread other([] {
    for (int i = 0; i < N; i++) wtqadd(&q, &e[N + i].link);
  });
  int taken = 0;
  for (int i = 0; i < N; i++) {
    wtqadd(&q, &e[i].link);
    WTQELEM *c = nullptr;
    // The element taken may be one the other thread added, so only the total is meaningful.
    if (wtqrem(&q, &c) == 0) taken++;
  }
  // Join before draining: otherwise an empty queue could still receive elements and the count
  // would fall short of 40000.
  other.join();
  WTQELEM *c = nullptr;
  while (wtqrem(&q, (c = nullptr, &c)) == 0) taken++;
  EXPECT_EQ(2 * N, taken);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, TaskQueue, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

using TaskWorld = TaskQueue;

TEST_P(TaskWorld, TaskMessages) {
  word sender = 0, len = 0;
  void *data = nullptr;
  EXPECT_EQ((int)WTWNOMSG, wtrecv(&sender, &data, &len));
  EXPECT_EQ((int)WTWNOMSG, wtrecvr());
  // Target 1 addresses the calling task, as the sender check below confirms.
  EXPECT_EQ(0, wtsend(1, "one", 3));
  EXPECT_EQ(0, wtsend(1, "two!", 4));
  EXPECT_EQ(0, wtrecv(&sender, &data, &len));
  EXPECT_EQ(vt_id(vt_current()), sender) << "sent to oneself";
  EXPECT_EQ("one", std::string((char *)data, len));
  EXPECT_EQ(0, wtrecv(&sender, &data, &len)) << "a look does not remove";
  EXPECT_EQ(0, wtrecvr());
  EXPECT_EQ(0, wtrecv(&sender, &data, &len));
  EXPECT_EQ("two!", std::string((char *)data, len));
  EXPECT_EQ(0, wtrecvr());
  EXPECT_EQ((int)WTWNOMSG, wtrecvr());
  EXPECT_EQ((int)WTSBDTSK, wtsend(0x1234560, "x", 1));
  // Another task's message waits in its list until it looks.
  static Task t;
  // R waits on an ECB that nobody posts and never calls wtrecv, so the message must stay on its
  // list.
  spawn(t, "R", 5, [] {
    WTECB e{};
    WTECB *l[1] = {&e};
    wtgwait(nullptr, 1, 1, l);
  });
  EXPECT_EQ(0, wtsend(t.id, "for R", 5));
  WTTCB *r = vt_tcb(t.id);
  ASSERT_NE(nullptr, r);
  EXPECT_NE(0u, r->msghead);
  // Deletion is what ends R; without it the join would wait for a task that never finishes.
  wtdelet(t.id, 0, 0);
  join({&t});
}

TEST_P(TaskWorld, RunLoopServesUrgentFirstAndEnds) {
  log.clear();
  static WTECB e1, e4, stop;
  // Static ECBs keep their flags from the previous mode's run, so they are cleared before being
  // registered.
  memset(&e1, 0, sizeof e1);
  memset(&e4, 0, sizeof e4);
  memset(&stop, 0, sizeof stop);
  static Task t, p;
  spawn(t, "L", 5, [] {
    // The third wtreg argument arrives here as arg, and the fourth is the priority. Clearing the
    // ECB keeps the loop from serving the same post again.
    auto handler = [](word arg, WTECB *e) {
      note("handler " + std::to_string(arg));
      wtgclr(e);
      if (arg == 9) {
        // The last handler unregisters every ECB: the loop returns.
        wtunreg(1, &e1);
        wtunreg(1, &e4);
        wtunreg(1, &stop);
      }
    };
    note("reg " + hex(wtreg(1, &e1, 1, 1, handler)) + " " + hex(wtreg(1, &e4, 4, 4, handler)) + " " +
         hex(wtreg(1, &stop, 9, 0, handler)));
    note("again " + hex(wtreg(1, &e1, 1, 1, handler)));
    note("priority 5 " + hex(wtreg(1, &e1, 1, 5, handler)));
    wtrun();
    note("wtrun returned");
  });
  spawn(p, "P", 6, [] {
    // e1 is posted first but has priority 1 against 4 for e4, so the expected "handler 4,handler
    // 1" shows priority order, not posting order.
    wtgpost(&e1, 0);
    wtgpost(&e4, 0);
    note("posted both");
    // Yielding lets the loop serve both posts before stop is posted.
    vtdoit();
    wtgpost(&stop, 0);
  });
  join({&t, &p});
  EXPECT_EQ("reg 0 0 0,again 80003013,priority 5 80003013,posted both,handler 4,handler 1,handler 9,"
            "wtrun returned",
            joined());
  EXPECT_EQ(0u, e1.flags & WTF_RUNLOOP);
}

TEST_P(TaskWorld, DeletionGivesBackRunLoopRecords) {
  static WTECB e;
  memset(&e, 0, sizeof e);
  static Task t;
  spawn(t, "L", 5, [] {
    wtreg(1, &e, 0, 2, [](word, WTECB *) {});
    wtrun();
  });
  // L must run far enough to register its ECB and enter the loop before its records are inspected.
  vtdoit();
  WTTCB *tcb = vt_tcb(t.id);
  ASSERT_NE(nullptr, tcb);
  EXPECT_NE(0u, tcb->rlrecs);
  wtdelet(t.id, 0, 0);
  join({&t});
  EXPECT_EQ(0u, e.flags & WTF_RUNLOOP) << "the ECB is a plain one again";
  EXPECT_EQ(nullptr, e.waiter);
  // The id of the deleted task no longer names a task, so both calls fail on that.
  EXPECT_EQ((int)WTENOTSK, wtreg(t.id, &e, 0, 1, nullptr));
  EXPECT_EQ((int)WTENOTSK, wtunreg(t.id, &e));
}

TEST_P(TaskWorld, NothingElseCanHappen) {
  EXPECT_EQ(0, wteevnt()) << "only the kernel tasks, all waiting";
  vt_tgcb()->sg.deadoverride = 1;
  EXPECT_EQ(1, wteevnt());
  // The override is reset so that the next result of 1 can come only from the ready task.
  vt_tgcb()->sg.deadoverride = 0;
  static Task t;
  spawn(t, "Y", 5, [] { vtdoit(); vtdoit(); });
  EXPECT_EQ(1, wteevnt()) << "another task is ready";
  join({&t});
  EXPECT_EQ(0, vt_async_waits());
  EXPECT_EQ(0, vt_forev_waits());
}

// TaskWorld is an alias of the same fixture, but gtest instantiates suites by name, so it needs
// its own list of modes.
INSTANTIATE_TEST_SUITE_P(Vehicles, TaskWorld, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

}  // namespace
