// One table of task-world scenarios, each run in user-context mode and in
// thread mode: both vehicles must produce the same event log.
#include <gtest/gtest.h>
#include <atomic>
#include <thread>
#include "world.h"

using namespace world;

namespace {

WTREB *cur() { return gcb_ptr<WTTCB>(GCB_WTSELF)->curreb; }

void priorities() {
  Task a, b, c;
  spawn(a, "A", 5, [] { note("A"); });
  spawn(b, "B", 3, [] { note("B"); });
  spawn(c, "C", 7, [] { note("C"); });
  join({&a, &b, &c});
}

void fifo_yields() {
  Task t[3];
  const char *n[3] = {"A", "B", "C"};
  for (int i = 0; i < 3; i++)
    spawn(t[i], n[i], 5, [i, n] {
      for (int r = 0; r < 2; r++) {
        note(std::string(n[i]) + std::to_string(r));
        vtdoit();
      }
    });
  join({&t[0], &t[1], &t[2]});
}

void priority_change() {
  // A READY task whose priority changes goes to the tail of its new queue.
  Task a, b, c;
  spawn(a, "A", 4, [] { note("A"); });
  spawn(b, "B", 4, [] { note("B"); });
  spawn(c, "C", 6, [] { note("C"); });
  wtstpri(a.id, 6);  // now behind C
  join({&a, &b, &c});
}

void suppression() {
  // Under attention suppression an ordinary task is passed over; a system
  // task is not.
  Task a;
  spawn(a, "A", 0, [] { note("A"); });
  wtesupr();
  vtdoit();
  note("main after yield");
  wtdsupr();
  join({&a});
}

void k_of_n() {
  static WTECB e[3];
  memset(e, 0, sizeof e);
  Task w, p;
  spawn(w, "W", 5, [] {
    WTECB *l[3] = {&e[0], &e[1], &e[2]};
    note("W waits");
    int idx = -2;
    wtgwait(&idx, 2, 3, l);
    note("W index " + std::to_string(idx) + " code " + hex(e[1].code));
  });
  spawn(p, "P", 5, [] {
    wtgpost(&e[2], 0);
    note("P posted 2");
    vtdoit();
    wtgpost(&e[1], 0x11);
    wtgpost(&e[1], 0x22);  // keeps the wake-up, replaces the code
    note("P posted 1");
  });
  join({&w, &p});
}

void foreign_post() {
  static WTECB e;
  memset(&e, 0, sizeof e);
  Task w;
  std::atomic<bool> waiting{false};
  spawn(w, "W", 5, [&waiting] {
    WTECB *l[1] = {&e};
    note("W waits");
    waiting = true;
    wtgwait(nullptr, 1, 1, l);
    note("W got " + hex(e.code));
  });
  std::thread th([&waiting] {
    while (!waiting) std::this_thread::yield();
    vtextpst(nullptr, &e, 7);
  });
  join({&w});
  th.join();
}

void many_foreign_posts() {
  // A post from another thread between a waiter's count and its wait is
  // never lost.
  static WTECB e;
  memset(&e, 0, sizeof e);
  static std::atomic<int> round;
  round = -1;
  Task w;
  spawn(w, "W", 5, [] {
    WTECB *l[1] = {&e};
    for (int i = 0; i < 100; i++) {
      e.waiter = 0;
      wtgclr(&e);
      round = i;
      wtgwait(nullptr, 1, 1, l);
    }
    note("W got 100 posts");
  });
  std::thread th([] {
    for (int i = 0; i < 100; i++) {
      while (round.load() != i) std::this_thread::yield();
      vtextpst(nullptr, &e, 0);
    }
  });
  join({&w});
  th.join();
}

void semaphores() {
  static WTSEM s;
  memset(&s, 0, sizeof s);  // three zero words: initialised by the first use
  Task h, t[4];
  spawn(h, "H", 5, [] {
    note("H got " + hex((word)vtsgt(&s, 0)));
    vtdoit();
    note("H nowait " + hex((word)vtsgt(&s, WTSEM_NOWAIT | WTSEM_SHARED)));
    note("H frees");
    vtsfr(&s);
  });
  const char *n[4] = {"S1", "S2", "X", "S3"};
  word mode[4] = {WTSEM_SHARED, WTSEM_SHARED, 0, WTSEM_SHARED};
  for (int i = 0; i < 4; i++)
    spawn(t[i], n[i], 5, [i, n, mode] {
      int rc = vtsgt(&s, mode[i]);
      note(std::string(n[i]) + " got " + hex((word)rc) + " " + hex((word)wtstid(&s, 1)));
      vtdoit();
      note(std::string(n[i]) + " frees");
      vtsfr(&s);
    });
  join({&h, &t[0], &t[1], &t[2], &t[3]});
  note("free " + hex((word)wtstid(&s, 1)));
}

void delete_tree() {
  // A parent holding nothing, two children (one holding a semaphore and a
  // REB with a clean-up routine) and a grandchild: deleting the parent with
  // code 0 deletes the children first with WTEPRDIE; the semaphore goes to
  // its waiter with the status of a deleted holder.
  static WTSEM s;
  wtsini(&s);
  static Task p, c1, c2, g, w;
  spawn(p, "P", 5, [] {
    spawn(c1, "C1", 5, [] {
      vtsgt(&s, 0);
      WTREB *r = nullptr;
      wtrcrt(1, cur(), "C1REB", 5, 0, 0, 0, &r);
      word key;
      wtrscrt(r, &key, 1, [](WTREB *, word k) { note("C1REB cleanup " + hex(k)); });
      note("C1 holds");
      WTECB never{};
      WTECB *l[1] = {&never};
      wtgwait(nullptr, 1, 1, l);
      note("C1 not reached");
    });
    spawn(c2, "C2", 5, [] {
      spawn(g, "G", 5, [] {
        WTECB never{};
        WTECB *l[1] = {&never};
        note("G waits");
        wtgwait(nullptr, 1, 1, l);
      });
      WTECB never{};
      WTECB *l[1] = {&never};
      note("C2 waits");
      wtgwait(nullptr, 1, 1, l);
    });
    WTECB never{};
    WTECB *l[1] = {&never};
    note("P waits");
    wtgwait(nullptr, 1, 1, l);
  });
  for (int i = 0; i < 3; i++) vtdoit();  // let them all reach their waits
  spawn(w, "W", 5, [] {
    note("W got " + hex((word)vtsgt(&s, 0)));
    vtsfr(&s);
  });
  vtdoit();  // W queues on the semaphore
  note("delete P " + hex((word)wtdelet(p.id, 0, 0)));
  note("codes P " + hex(p.end.code) + " C1 " + hex(c1.end.code) + " C2 " + hex(c2.end.code) +
       " G " + hex(g.end.code));
  join({&w});
  note("again " + hex((word)wtdelet(p.id, 0, 0)));
}

void delete_waiter() {
  // A task deleted while it waits on an ECB it does not own leaves the ECB
  // free: its owner clears it and another task waits on it and is posted.
  static WTECB e;
  memset(&e, 0, sizeof e);
  static Task w, v;
  spawn(w, "W", 5, [] {
    WTECB *l[1] = {&e};
    note("W waits");
    wtgwait(nullptr, 1, 1, l);
    note("W not reached");
  });
  vtdoit();
  note("delete " + hex((word)wtdelet(w.id, 0, 0)));
  word waiter = qw(e.waiter);
  note("waiter " + hex(waiter) + " clr " + hex((word)wtgclr(&e)));
  spawn(v, "V", 5, [] {
    WTECB *l[1] = {&e};
    note("V waits");
    int rc = wtgwait(nullptr, 1, 1, l);
    note("V " + hex((word)rc) + " got " + hex(e.code));
  });
  vtdoit();
  wtgpost(&e, 5);
  join({&w, &v});
}

void cleanup_order() {
  Task t;
  spawn(t, "T", 5, [] {
    WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
    wtetxr(1, [](word code, word) { note("exit1 " + hex(code)); });
    wtecxr(1, [](word code, word) { note("exit2 " + hex(code)); });
    WTREB *r = nullptr, *c = nullptr;
    wtrcrt(1, cur(), "R", 1, 0, 0, 0, &r);
    wtrcrt(1, r, "RC", 2, 0, 0, 0, &c);
    word key;
    wtrscrt(c, &key, 5, [](WTREB *, word) { note("child dyn"); });
    wtrscrt(r, &key, 5, [](WTREB *, word) { note("dyn"); });
    wtrexit(r, [](WTREB *) { note("reb exit"); });
    wtr_cleanup_fn prev;
    wtrscln(r, WTK_EXTIO, [](WTREB *, word k) { note("fixed " + hex(k)); }, &prev);
    (void)self;
  });
  join({&t});
}

void child_deletes_parent() {
  // A task that waits for its parent's deletion is itself deleted by it
  // first: neither hangs.
  static Task p, c;
  spawn(p, "P", 5, [] {
    word parent = gcb_word(GCB_WTSELF);
    spawn(c, "C", 5, [parent] {
      note("C deletes P");
      wtdelet(parent, 0x80001234, 0);
      note("C not reached");
    });
    WTECB never{};
    WTECB *l[1] = {&never};
    wtgwait(nullptr, 1, 1, l);
  });
  join({&p});  // C's end ECB is the creator's business until C exists
  note("P " + hex(p.end.code) + " C " + hex(c.end.code) + " posted " + std::to_string(c.end.posted));
}

void two_deleters() {
  // Both deleters are queued on the deletion before it ends, and both
  // return only once the task is gone.
  static Task t, d1, d2;
  spawn(t, "T", 5, [] {
    WTECB never{};
    WTECB *l[1] = {&never};
    note("T waits");
    wtgwait(nullptr, 1, 1, l);
  });
  vtdoit();
  for (Task *d : {&d1, &d2})
    spawn(*d, d == &d1 ? "D1" : "D2", 1, [d] {
      word info[11];
      int rc = wtdelet(t.id, 0, 0);
      int after = wtinfo(t.id, info);
      note(std::string(d == &d1 ? "D1 " : "D2 ") + hex((word)rc) + " " + hex((word)after));
    });
  join({&t, &d1, &d2});
}

void never_started() {
  word id = 0;
  wtcreat(&id, "NEVER", 5, 1, 0);
  qp<WTTCB>(id)->entry = [](word, word) { note("ran"); };
  word info[11];
  int rc = wtdelet(id, 0, 0);
  note("delete " + hex((word)rc) + " info " + hex((word)wtinfo(id, info)));
}

void conditions() {
  // A task condition signalled with no waiter does nothing; a signal wakes
  // the first waiter, a broadcast the rest, first in, first out.
  static WTCOND c;
  static word m;
  vt_condition_init(&c);
  htprmtxcrt(&m);
  vt_condition_signal(&c);
  Task w[3], s;
  const char *n[3] = {"W1", "W2", "W3"};
  for (int i = 0; i < 3; i++)
    spawn(w[i], n[i], 5, [i, n] {
      htprmtxlck(m);
      note(std::string(n[i]) + " waits");
      vt_condition_wait(&c, m);
      note(std::string(n[i]) + " woken");
      htprmtxulk(m);
    });
  spawn(s, "S", 6, [] {
    note("signal");
    vt_condition_signal(&c);
    vtdoit();
    note("broadcast");
    vt_condition_broadcast(&c);
  });
  join({&w[0], &w[1], &w[2], &s});
  htprmtxdel(m);
}

void condition_then_ecb_delete() {
  // A task woken from a task condition keeps no trace of it: when it then
  // waits on an ECB and is deleted, the deletion's wake-up leaves the
  // condition's list alone, and a later waiter is signalled as usual.
  static WTCOND c;
  static word m;
  static WTECB e;
  memset(&e, 0, sizeof e);
  vt_condition_init(&c);
  htprmtxcrt(&m);
  static Task w, s, v;
  spawn(w, "W", 5, [] {
    htprmtxlck(m);
    vt_condition_wait(&c, m);
    htprmtxulk(m);
    note("W woken");
    WTECB *l[1] = {&e};
    wtgwait(nullptr, 1, 1, l);
    note("W not reached");
  });
  spawn(s, "S", 6, [] { vt_condition_signal(&c); });
  join({&s});
  vtdoit();  // W reaches its ECB wait
  note("delete " + hex((word)wtdelet(w.id, 0, 0)));
  spawn(v, "V", 5, [] {
    htprmtxlck(m);
    vt_condition_wait(&c, m);
    htprmtxulk(m);
    note("V woken");
  });
  vtdoit();
  vt_condition_signal(&c);
  join({&w, &v});
  htprmtxdel(m);
}

int holds_of_running_task() {
  int n = 0;
  WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
  for (WTSHR *r = gcb_ptr<WTSHR>(GCB_SEMUSED); r; r = r->alllink)
    if (r->count && r->holder == self) n++;
  return n;
}

void semaphore_in_reb_pool() {
  // A semaphore kept in the pool of the task's own run environment is held
  // while the task is deleted: it is released before the environment's pools
  // go, so no hold is left on storage that is gone when the exit routine 2
  // runs (after the environments), and the task's other hold still is.
  static WTSEM outside;
  wtsini(&outside);
  Task t;
  spawn(t, "T", 5, [] {
    WTREB *r = nullptr;
    wtrcrt(1, cur(), "SEMREB", 6, 0, 0, 0, &r);
    WTSEM *s = (WTSEM *)vmalloc_handler(r->pool, sizeof(WTSEM), WM_ZERO);
    wtsini(s);
    vtsgt(s, 0);
    vtsgt(&outside, 0);
    note("T holds " + std::to_string(holds_of_running_task()));
    wtecxr(1, [](word, word) {
      note("held after environments " + std::to_string(holds_of_running_task()));
    });
  });
  join({&t});
  note("outside " + hex((word)vtsgt(&outside, WTSEM_NOWAIT)));
  vtsfr(&outside);
}

struct Scenario {
  const char *name;
  void (*run)();
  const char *expected;
};

const Scenario scenarios[] = {
    {"priorities", priorities, "B,A,C"},
    {"fifo_yields", fifo_yields, "A0,B0,C0,A1,B1,C1"},
    {"priority_change", priority_change, "B,C,A"},
    {"suppression", suppression, "main after yield,A"},
    {"k_of_n", k_of_n, "W waits,P posted 2,P posted 1,W index 1 code 22"},
    {"foreign_post", foreign_post, "W waits,W got 80000805"},
    {"many_foreign_posts", many_foreign_posts, "W got 100 posts"},
    {"semaphores", semaphores,
     "H got 0,H nowait 3023,H frees,S1 got 0 302f,S2 got 0 302f,S1 frees,S2 frees,"
     "X got 0 302e,X frees,S3 got 0 302f,S3 frees,free 0"},
    {"delete_tree", delete_tree,
     "P waits,C1 holds,C2 waits,G waits,C1REB cleanup 10000,W got 3010,delete P 0,"
     "codes P 0 C1 8000300c C2 8000300c G 8000300c,again 8000301e"},
    {"delete_waiter", delete_waiter,
     "W waits,delete 0,waiter 0 clr 0,V waits,V 0 got 5"},
    {"cleanup_order", cleanup_order, "exit1 0,child dyn,dyn,reb exit,fixed 6,exit2 0"},
    {"child_deletes_parent", child_deletes_parent,
     "C deletes P,P 80001234 C 80003029 posted 1"},
    {"two_deleters", two_deleters, "T waits,D1 0 8000301e,D2 0 8000301e"},
    {"never_started", never_started, "delete 0 info 8000301e"},
    {"conditions", conditions,
     "W1 waits,W2 waits,W3 waits,signal,W1 woken,broadcast,W2 woken,W3 woken"},
    {"semaphore_in_reb_pool", semaphore_in_reb_pool,
     "T holds 2,held after environments 1,outside 3010"},
    {"condition_then_ecb_delete", condition_then_ecb_delete, "W woken,delete 0,V woken"},
};

struct World : ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(World, SameLogInBothVehicles) {
  const Scenario &s = scenarios[std::get<0>(GetParam())];
  boot(std::get<1>(GetParam()));
  vt_tgcb()->errlevel = 1;
  s.run();
  EXPECT_EQ(s.expected, joined()) << s.name;
  // Only the kernel tasks are left.
  int n = 0;
  for (word t = wtnext(0); t; t = wtnext(t)) n++;
  EXPECT_EQ(4, n) << s.name;
  shutdown();
  EXPECT_EQ(0u, wtnext(wtnext(0))) << "only MAIN is left";
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, World,
    ::testing::Combine(::testing::Range(0, (int)(sizeof scenarios / sizeof scenarios[0])),
                       ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &i) {
      return std::string(scenarios[std::get<0>(i.param)].name) +
             (std::get<1>(i.param) == WT_MODE_CONTEXTS ? "_contexts" : "_threads");
    });

}  // namespace
