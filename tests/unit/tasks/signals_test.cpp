// Task signals, handler stacks, holds, timers and descriptor waits, split
// and join, and the work task: scenarios run in both vehicles, and the edge
// cases of single services.
#include <gtest/gtest.h>
#include "codegen.h"
#include <fcntl.h>
#include <glob.h>
#include <setjmp.h>
#include <sys/socket.h>
#include <unistd.h>
#include <time.h>
#include <thread>
#include "world.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

namespace {

WTTCB *self() { return gcb_ptr<WTTCB>(GCB_WTSELF); }

// A task that waits on an ECB nobody posts until the test posts it.
WTECB parked;
void park() {
  WTECB *l[1] = {&parked};
  wtgwait(nullptr, 1, 1, l);
}

word note_and_pass(word *r) {
  note("h" + std::to_string(r[0]) + " pass");
  return WTWSPERC;
}
word note_and_keep(word *r) {
  note("h" + std::to_string(r[0]) + " keep");
  r[3] = 0x77;
  return 0;
}
word delete_with_code(word *r) {
  r[3] = 0x80001234u;
  return WTSDELET;
}

void default_actions() {
  // Signal 2 has no default action; signal 1 deletes the receiver.
  Task t;
  spawn(t, "T", 5, [] { park(); note("T resumed"); });
  vtdoit();
  note("2 " + hex((word)wtsignl(t.id, 2, nullptr, nullptr)));
  note("1 " + hex((word)wtsignl(t.id, 1, nullptr, nullptr)));
  join({&t});
  note("T end " + hex(t.end.code));
}

void handler_chain() {
  // Handlers run newest first; one that passes hands over to the one below.
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 5, note_and_keep);
    wtspush(1, 5, note_and_pass);
    park();
  });
  vtdoit();
  word rec[4] = {5, 16, 1, 0};
  wtsignl(t.id, 5, rec, nullptr);  // returns once handled
  note("sender back " + hex(rec[3]));
  WTECB res{};
  word rec2[4] = {5, 16, 1, 0};
  wtsignl(t.id, 5, rec2, &res);   // returns at once
  note("queued posted " + std::to_string(res.posted));
  WTECB *l[1] = {&res};
  wtgwait(nullptr, 1, 1, l);
  note("result " + hex(res.code));
  wtsignl(t.id, 0, nullptr, nullptr);
  join({&t});
}

void handler_deletes() {
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 7, delete_with_code);
    park();
  });
  vtdoit();
  word rec[4] = {7, 16, 1, 0};
  note("send " + hex((word)wtsignl(t.id, 7, rec, nullptr)));
  join({&t});
  note("T end " + hex(t.end.code));
}

void hold_defers_attention() {
  // Attention stays pending while a hold is positive; the release acts.
  Task t;
  spawn(t, "T", 5, [] {
    vt_hold();
    vt_hold();
    park();
    note("T woken held " + std::to_string(self()->sigcount));
    vt_unhold();
    note("T one hold left");
    vt_unhold();
    note("T not deleted");
  });
  vtdoit();
  WTECB res{};
  wtsignl(t.id, 1, nullptr, &res);
  vtdoit();
  note("pending " + std::to_string(vt_tcb(t.id)->sigcount));
  wtgpost(&parked, 0);
  join({&t});
  note("T end " + hex(t.end.code) + " result " + std::to_string(res.posted));
}

void sync_sender_of_deleted_receiver() {
  // A receiver deleted before it handled a signal posts its waiting sender.
  Task t, s;
  spawn(t, "T", 5, [] { park(); });
  vtdoit();  // T waits
  static word tid;
  tid = t.id;
  spawn(s, "S", 3, [] {
    int rc = wtsignl(tid, 6, nullptr, nullptr);
    note("S got " + hex((word)rc));
  });
  vtdoit();  // S queues its signal and waits; T is woken behind MAIN
  note("delete " + hex((word)wtdelet(t.id, 0, 0)));
  join({&t, &s});
}

void signal_to_self() {
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 4, note_and_keep);
    word rec[4] = {4, 16, 1, 0};
    wtsignl(1, 4, rec, nullptr);  // delivered at once
    note("after 4 " + hex(rec[3]));
    wtsignl(1, 0, nullptr, nullptr);
    note("not reached");
  });
  join({&t});
  note("T end " + hex(t.end.code));
}

word note_priority(word *r) {
  note(std::string(self()->name, 1) + " pri " + std::to_string(self()->priority));
  return 0;
}

void priority_boost() {
  // A receiver of signal 2 moves to priority 2 (ahead of a priority-4 task),
  // its first priority is saved once and given back after the poll; a task
  // already more urgent keeps its priority.
  Task a, b, c;
  static volatile int ready;
  ready = 0;
  spawn(a, "A", 6, [] {
    wtspush(1, 2, note_priority);
    ready = ready + 1;
    park();
    note("A after " + std::to_string(self()->priority));
  });
  spawn(c, "C", 1, [] {
    wtspush(1, 2, note_priority);
    WTECB mine{};
    WTECB *l[1] = {&mine};
    vt_tgcb()->extra[0] = qw(&mine);
    ready = ready + 1;
    wtgwait(nullptr, 1, 1, l);
  });
  // A and C have their handlers and wait: a loaded machine may take long to
  // run their threads, so MAIN sleeps until both said so, then once more for
  // them to reach their waits.
  for (int i = 0; ready < 2 && i < 1000; i++) wttimer(10, 0, nullptr);
  wttimer(10, 0, nullptr);
  spawn(b, "B", 4, [] { note("B"); });
  WTECB r1{}, r2{}, r3{};
  wtsignl(a.id, 2, nullptr, &r1);
  wtsignl(a.id, 2, nullptr, &r2);
  wtsignl(c.id, 2, nullptr, &r3);
  wtgpost(&parked, 0);
  wtgpost(qp<WTECB>(vt_tgcb()->extra[0]), 0);
  join({&a, &b, &c});
}

void timers_in_order() {
  // Equal deadlines expire in the order armed; 0 ms posts at once.
  static WTECB e1, e2, e0;
  e1 = e2 = e0 = WTECB{};
  Task a, b;
  spawn(a, "A", 5, [] {
    wttimer(30, 0, &e1);
    WTECB *l[1] = {&e1};
    wtgwait(nullptr, 1, 1, l);
    note("A expired");
  });
  spawn(b, "B", 5, [] {
    wttimer(30, 0, &e2);
    WTECB *l[1] = {&e2};
    wtgwait(nullptr, 1, 1, l);
    note("B expired");
  });
  // Both deadlines lie 30 ms ahead of the same clock reading.
  vtdoit();
  WTTCB *ta = vt_tcb(a.id), *tb = vt_tcb(b.id);
  tb->tdeadline = ta->tdeadline;
  wttimer(0, 0, &e0);
  note("zero posted " + std::to_string(e0.posted));
  join({&a, &b});
  wttimer(20, 0, nullptr);
  note("slept");
}

void descriptor_wait() {
  // A read registration of a pipe: the write end makes it ready.
  static int fds[2];
  ASSERT_EQ(0, pipe(fds));
  Task r;
  spawn(r, "R", 5, [] {
    WTECB e{};
    note("reg " + std::to_string(vtfdreg(fds[0], &e, WTFD_READ)));
    note("again " + std::to_string(vtfdreg(fds[0], &e, WTFD_READ)));
    WTECB *l[1] = {&e};
    wtgwait(nullptr, 1, 1, l);
    char c = 0;
    ssize_t n = read(fds[0], &c, 1);
    note(std::string("read ") + c + " " + std::to_string(n) + " code " + hex(e.code));
  });
  vtdoit();
  ssize_t w = write(fds[1], "x", 1);
  (void)w;
  join({&r});
  close(fds[0]);
  close(fds[1]);
}

void split_read() {
  // A blocking read between wtsplit and wtjoin: in thread mode the other
  // task keeps counting meanwhile.
  static int fds[2];
  ASSERT_EQ(0, pipe(fds));
  static std::atomic<int> count{0};
  static std::atomic<bool> done{false};
  count = 0;
  done = false;
  Task r, c;
  spawn(r, "R", 5, [] {
    wtsplit();
    char b = 0;
    ssize_t n = read(fds[0], &b, 1);
    wtjoin();
    done = true;
    note(std::string("R read ") + b + " " + std::to_string(n));
  });
  spawn(c, "C", 5, [] {
    for (int i = 0; i < 2000 && !done; i++) {
      if (++count == 50) {
        ssize_t w = write(fds[1], "y", 1);
        (void)w;
      }
      vtdoit();
    }
    note(std::string("C counted ") + (count >= 50 ? "50+" : "few"));
  });
  join({&r, &c});
  close(fds[0]);
  close(fds[1]);
}

std::string work_order;
word work_call(word a, word, word, word, word, word, word, word) {
  work_order += std::to_string(a);
  return a * 2;
}

void work_requests() {
  // Requests go to WORKTASK (made by the first one) and are served in the
  // order queued.
  static WTWORKRQ rq[3];
  memset(rq, 0, sizeof rq);
  work_order.clear();
  WTWORKRQ first{};
  first.kind = WTW_CALLI;
  first.routine = (void *)work_call;
  first.args[0] = 7;
  int rc = ht_work_request(&first);
  note("first " + std::to_string(rc) + " " + std::to_string(first.iresult));
  Task t[3];
  for (int i = 0; i < 3; i++) {
    rq[i].kind = WTW_CALLI;
    rq[i].routine = (void *)work_call;
    rq[i].args[0] = (word)(i + 1);
    spawn(t[i], "R", 1, [i] {
      int r = ht_work_request(&rq[i]);
      note("R" + std::to_string(i + 1) + " " + std::to_string(r) + " " + std::to_string(rq[i].iresult));
    });
  }
  join({&t[0], &t[1], &t[2]});
  note("order " + work_order);
  // A stop ends WORKTASK and unpublishes it; the next request makes a new one.
  WTWORKRQ stop{};
  stop.kind = WTW_STOP;
  rc = ht_work_request(&stop);
  note("stop " + std::to_string(rc));
  vtdoit();
  note(std::string("published ") + (vt_tgcb()->sg.work ? "yes" : "no"));
  WTWORKRQ again{};
  again.kind = WTW_CALLI;
  again.routine = (void *)work_call;
  again.args[0] = 9;
  rc = ht_work_request(&again);
  note("again " + std::to_string(rc) + " " + std::to_string(again.iresult));
  // Globbing: a match, and no match (3).
  glob64_t g{};
  rc = ht_work_glob("/proc/self/stat*", 0, nullptr, &g);
  note("glob " + std::to_string(rc) + " " + std::string(g.gl_pathc ? g.gl_pathv[0] : "-"));
  globfree64(&g);
  glob64_t none{};
  rc = ht_work_glob("/nonexistent-qel-dir/*.x", 0, nullptr, &none);
  note("no match " + std::to_string(rc));
  WTWORKRQ s{};
  s.kind = WTW_STOP;
  ht_work_request(&s);
  vtdoit();
}

struct Scenario {
  const char *name;
  void (*run)();
  const char *expected;
};

const Scenario scenarios[] = {
    {"default_actions", default_actions, "2 0,1 0,T end 0"},
    {"handler_chain", handler_chain,
     "h5 pass,h5 keep,sender back 77,queued posted 0,h5 pass,h5 keep,result 77"},
    {"handler_deletes", handler_deletes, "send 0,T end 80001234"},
    {"hold_defers_attention", hold_defers_attention,
     "pending 1,T woken held 1,T one hold left,T end 0 result 1"},
    {"sync_sender_of_deleted_receiver", sync_sender_of_deleted_receiver,
     "S got 8000301e,delete 0"},
    {"signal_to_self", signal_to_self, "h4 keep,after 4 77,T end 0"},
    {"priority_boost", priority_boost, "C pri 1,A pri 2,A pri 2,A after 6,B"},
    {"timers_in_order", timers_in_order, "zero posted 1,A expired,B expired,slept"},
    {"descriptor_wait", descriptor_wait, "reg 0,again 1,read x 1 code 0"},
    {"work_requests", work_requests,
     "first 0 14,R1 0 2,R2 0 4,R3 0 6,order 7123,stop 0,published no,again 0 18,"
     "glob 0 /proc/self/stat,no match 3"},
};

struct Signals : ::testing::TestWithParam<std::tuple<int, int>> {};

TEST_P(Signals, SameLogInBothVehicles) {
  const Scenario &s = scenarios[std::get<0>(GetParam())];
  boot(std::get<1>(GetParam()));
  vt_tgcb()->errlevel = 1;
  parked = WTECB{};
  s.run();
  EXPECT_EQ(s.expected, joined()) << s.name;
  int n = 0;
  for (word t = wtnext(0); t; t = wtnext(t)) n++;
  EXPECT_EQ(4, n) << s.name;
  shutdown();
}

INSTANTIATE_TEST_SUITE_P(
    Tasks, Signals,
    ::testing::Combine(::testing::Range(0, (int)(sizeof scenarios / sizeof scenarios[0])),
                       ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS)),
    [](const ::testing::TestParamInfo<std::tuple<int, int>> &i) {
      return std::string(scenarios[std::get<0>(i.param)].name) +
             (std::get<1>(i.param) == WT_MODE_CONTEXTS ? "_contexts" : "_threads");
    });

struct Booted : ::testing::TestWithParam<int> {
  void SetUp() override {
    boot(GetParam());
    vt_tgcb()->errlevel = 1;
    parked = WTECB{};
  }
  void TearDown() override { shutdown(); }
};

word h_a(word *) { return 1; }
word h_b(word *) { return 2; }

TEST_P(Booted, SignalServicesRefuseBadArguments) {
  word none = 0x1234;
  struct { const char *what; int rc, want; } cases[] = {
      {"number 22", wtsignl(1, 22, nullptr, nullptr), (int)WTEBDENO},
      {"no task", wtsignl(none, 2, nullptr, nullptr), (int)WTSBDTSK},
      {"push number 0", wtspush(1, 0, h_a), (int)WTEBDENO},
      {"push number 22", wtspush(1, 22, h_a), (int)WTEBDENO},
      {"push no handler", wtspush(1, 2, nullptr), (int)WTSBDHDL},
      {"push no task", wtspush(none, 2, h_a), (int)WTSBDTSK},
      {"resume code 0", wtresum(1, 0), (int)WTSBDJBF},
  };
  for (auto &c : cases) EXPECT_EQ(c.want, c.rc) << c.what;
  EXPECT_EQ(nullptr, wtspop(0, 2));
  EXPECT_EQ(nullptr, wtspop(1, 22));
  EXPECT_EQ(nullptr, wtgtrap(1, 9));
  // A task that was never merged ignores signals.
  word id = 0;
  ASSERT_EQ(0, wtcreat(&id, "NEW", 3, 1, 0));
  EXPECT_EQ(0, wtsignl(id, 1, nullptr, nullptr));
  EXPECT_EQ(0u, vt_tcb(id)->sigcount);
  wtdelet(id, 0, 0);
}

TEST_P(Booted, NinthPushDoublesTheStackAndKeepsTheOrder) {
  static wt_sighdl_fn hs[9];
  static bool made = false;
  if (!made) {
    // Nine distinct handlers.
    hs[0] = [](word *) -> word { return 10; };
    hs[1] = [](word *) -> word { return 11; };
    hs[2] = [](word *) -> word { return 12; };
    hs[3] = [](word *) -> word { return 13; };
    hs[4] = [](word *) -> word { return 14; };
    hs[5] = [](word *) -> word { return 15; };
    hs[6] = [](word *) -> word { return 16; };
    hs[7] = [](word *) -> word { return 17; };
    hs[8] = [](word *) -> word { return 18; };
    made = true;
  }
  WTTCB *t = self();
  for (int i = 0; i < 8; i++) ASSERT_EQ(0, wtspush(1, 9, hs[i]));
  EXPECT_EQ(8, t->hstab[8].cap);
  ASSERT_EQ(0, wtspush(1, 9, hs[8]));
  EXPECT_EQ(16, t->hstab[8].cap);
  EXPECT_EQ(9, t->hstab[8].count);
  for (int i = 0; i < 9; i++) EXPECT_EQ(hs[i], t->hstab[8].stack[i]) << i;
  EXPECT_EQ(hs[8], wtgtrap(1, 9));
  // A child merged now inherits the stack with the same capacity and count.
  Task c;
  spawn(c, "C", 5, [] {
    WTHSENT &h = self()->hstab[8];
    note("child " + std::to_string(h.cap) + " " + std::to_string(h.count) + " top " +
         std::to_string(h.stack[h.count - 1](nullptr)));
  });
  join({&c});
  EXPECT_EQ("child 16 9 top 18", joined());
  EXPECT_EQ(hs[8], wtspop(1, 9));
  EXPECT_EQ(hs[7], wtstrap(1, 9, h_a));
  EXPECT_EQ(h_a, wtgtrap(1, 9));
  EXPECT_EQ(nullptr, wtstrap(1, 10, h_b));  // an empty stack gets one
  EXPECT_EQ(h_b, wtgtrap(1, 10));
  for (int i = 0; i < 9; i++) wtspop(1, 9);
  wtspop(1, 10);
}

sigjmp_buf resume_jb;
word resume_handler(word *) {
  wtresum(qw(&resume_jb), 5);
  return 0;
}
word marker_handler(word *) {
  wtresum(qw(&resume_jb), WT_RESUME_MARK);
  return 0;
}

TEST_P(Booted, HandlersResumeAtTheirPointOrInPlace) {
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 12, resume_handler);
    int code = sigsetjmp(resume_jb, 1);
    if (code == 0) {
      vvtdosg(12, 0, nullptr, nullptr);
      note("not resumed");
    } else {
      note("resumed " + std::to_string(code));
    }
    wtspop(1, 12);
    wtspush(1, 12, marker_handler);
    note("marker " + hex(vvtdosg(12, 0, nullptr, nullptr)));
    note("resume code " + hex(self()->resumecode));
  });
  join({&t});
  EXPECT_EQ("resumed 5,marker 4c4e6f65,resume code 0", joined());
}

word fp_pass(word *r) { r[3] = 0; return 0; }

TEST_P(Booted, FpsyncRecordsTheFirstFaultAndResumes) {
  vt_tgcb()->wtdebug |= WTDB_FPSYNC;
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 3, fp_pass);
    word rec[7] = {3, 28, 1, 0, 13, 0, 0};
    note(hex(vvtdosg(3, 0, rec, nullptr)));
    WTTGSIG &sg = vt_tgcb()->sg;
    note("count " + std::to_string(sg.fpcount) + " kind " + std::to_string(sg.fprec[4]) +
         " word69 " + std::to_string(gcb_word(GCB_SIGSENT)));
    note(hex(vvtdosg(3, 0, rec, nullptr)));
    sg.fpcount = -1;
    word r = vvtdosg(3, 0, rec, nullptr);
    note(hex(r) + " count " + std::to_string(sg.fpcount));
  });
  join({&t});
  EXPECT_EQ("4c4e6f65,count 3 kind 13 word69 1,4c4e6f65,0 count 0", joined());
  vt_tgcb()->wtdebug &= ~(word)WTDB_FPSYNC;
}

TEST_P(Booted, TwelveSecondTimerWaitsInFiveFiveTwoSecondSlices) {
  WTECB e{};
  ASSERT_EQ(0, vttschd());  // nothing armed
  double start = vt_mono_skew_ms;
  wttimer(12000, 0, &e);
  // Half a millisecond of slack for the clock that runs on between readings.
  vt_mono_skew_ms -= 0.5;
  std::vector<int> slices;
  for (int i = 0; i < 5 && !e.posted; i++) {
    int ms = vttschd();
    slices.push_back(ms);
    vt_mono_skew_ms += ms;
  }
  slices.push_back(vttschd());
  vt_mono_skew_ms = start;
  EXPECT_EQ((std::vector<int>{5000, 5000, 2000, 1, 0}), slices);
  EXPECT_EQ(1u, e.posted);
  // A time of 0 posts at once; without an ECB it only cancels.
  WTECB z{}, c{};
  wttimer(0, 0, &z);
  EXPECT_EQ(1u, z.posted);
  wttimer(5000, 0, &c);
  wttimer(0, 0, nullptr);
  EXPECT_EQ(nullptr, vt_tgcb()->timers);
  EXPECT_EQ(0u, c.posted);
}

TEST_P(Booted, DescriptorWaitsByDirection) {
  vt_tgcb()->fdextra = 0;  // past start-up: registrations count as waits
  int sv[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, sv));
  WTECB r{}, w{};
  EXPECT_EQ(0, vtfdreg(sv[0], &r, WTFD_READ));
  EXPECT_EQ(1, vtfdreg(sv[0], &r, WTFD_READ));
  EXPECT_EQ(0, vtfdreg(sv[0], &w, WTFD_WRITE));  // the same request gets its write side
  EXPECT_EQ(-1, vtfdreg(-1, &r, WTFD_READ));
  vt_get_fd_io(0);  // writable at once; the read side stays registered
  EXPECT_EQ(1u, w.posted);
  EXPECT_EQ(0u, r.posted);
  EXPECT_EQ(1, vt_are_fds_registered());
  ASSERT_EQ(1, write(sv[1], "z", 1));
  vt_get_fd_io(0);
  EXPECT_EQ(1u, r.posted);
  EXPECT_EQ(0, vt_are_fds_registered());
  // A descriptor closed behind the registry's back posts 0x80003011.
  WTECB g{};
  int fd = dup(sv[0]);
  EXPECT_EQ(0, vtfdreg(fd, &g, WTFD_READ));
  close(fd);
  vt_get_fd_io(0);
  EXPECT_EQ(1u, g.posted);
  EXPECT_EQ((word)WTEBDENO, g.code);
  // Clearing a descriptor removes its requests.
  WTECB k{};
  EXPECT_EQ(0, vtfdreg(sv[1], &k, WTFD_READ | 0x8000));
  vtfdclr(sv[1]);
  EXPECT_EQ(0, vtfdreg(sv[1], &k, WTFD_READ));
  vtfdclr(sv[1]);
  close(sv[0]);
  close(sv[1]);
}

TEST_P(Booted, IllegalModeRegistersNothing) {
  WTECB e{};
  testing::internal::CaptureStderr();
  EXPECT_EQ(-1, vtfdreg(0, &e, 0x1000));
  EXPECT_EQ("vt_wait_fd:  illegal mode 36864\n", testing::internal::GetCapturedStderr());
}

TEST_P(Booted, DescriptorAboveTheSelectSetIsFatal) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  WTECB e{};
  EXPECT_EXIT(vtfdreg(1024, &e, WTFD_READ), ::testing::ExitedWithCode(1), "");
}

TEST_P(Booted, SplitAndJoinCountOnce) {
  Task t;
  spawn(t, "T", 5, [] {
    note("join alone " + std::to_string(wtjoin()));
    wtsplit();
    wtsplit();
    note("split " + std::to_string(vt_tgcb()->sg.splitcount));
    wtjoin();
    note("joined " + std::to_string(vt_tgcb()->sg.splitcount));
  });
  join({&t});
  EXPECT_EQ(GetParam() == WT_MODE_THREADS ? "join alone 0,split 1,joined 0"
                                           : "join alone 0,split 0,joined 0",
            joined());
}

// Work for the event task that nobody takes up makes the idle task yield
// once, not spin: it goes on to its select wait.
TEST_P(Booted, IdleTaskDoesNotSpinOnWorkLeftPending) {
  WTTGCB *tg = vt_tgcb();
  znAtomicOr(&tg->flags, WTG_EVPEND);
  word before = tg->idletask->usage.dispatches;
  timespec c0, c1;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c0);
  wttimer(300, 0, nullptr);
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &c1);
  znAtomicAnd(&tg->flags, ~(word)WTG_EVPEND);
  word rounds = tg->idletask->usage.dispatches - before;
  double cpu = (c1.tv_sec - c0.tv_sec) * 1e3 + (c1.tv_nsec - c0.tv_nsec) / 1e6;
  EXPECT_LT(rounds, 20u);
  EXPECT_LT(cpu, 150.0);
}

// A full 5-second wait with nothing ready asks the event task to look for
// ended child processes.
TEST(IdleWait, FullWaitSetsTheChildCheck) {
  boot(WT_MODE_CONTEXTS);
  WTTGCB *tg = vt_tgcb();
  tg->sg.childcheck = 0;
  vt_get_fd_io(1);
  EXPECT_EQ(1u, tg->sg.childcheck);
  EXPECT_EQ(1u, tg->evecb.posted);
  shutdown();
}

// A poll hands pending attention on: a task that is not a system task gets
// task signal 1 itself; a shutdown in progress drops attention first.
TEST_P(Booted, PollHandsAttentionOn) {
  Task t;
  spawn(t, "T", 5, [] {
    wtspush(1, 1, note_and_keep);
    gcb_word(GCB_ATTN) = 1;
    wtpoll();
    note("attention " + std::to_string(gcb_word(GCB_ATTN)));
    gcb_word(GCB_ATTN) = 1;
    vt_tgcb()->hs.shutprog = 1;
    wtpoll();
    note("after shutdown attention " + std::to_string(gcb_word(GCB_ATTN)) + " in progress " +
         std::to_string(vt_tgcb()->hs.shutprog));
  });
  join({&t});
  EXPECT_EQ("h1 keep,attention 0,after shutdown attention 0 in progress 0", joined());
}

// A task with a code-generator root gets the code generator's handler once,
// at the bottom of signal 3's stack, when it first pushes or traps one.
TEST_P(Booted, CodeGeneratorHandlerAtTheBottomOfSignal3) {
  Task t;
  spawn(t, "T", 5, [] {
    static VGROOT root;
    root = VGROOT{};
    self()->cur_root = qw(&root);
    wtspush(1, 3, h_a);
    wtstrap(1, 3, h_b);
    wtspush(1, 3, h_a);
    WTHSENT &h = self()->hstab[2];
    word rec[4] = {3, 16, 1, 0};
    word answer = h.stack[0](rec);
    note(std::to_string(h.count) + " root " + std::to_string(root.hpushed) + " bottom " + hex(answer) +
         " code " + hex(rec[3]));
    self()->cur_root = 0;
  });
  join({&t});
  EXPECT_EQ("3 root 1 bottom 300e code 80003002", joined());
}

TEST_P(Booted, TimeTotalsRecord) {
  word r[7];
  memset(r, 0xFF, sizeof r);
  WTTGCB *tg = vt_tgcb();
  tg->usage.elapsed = 3;
  tg->usage.elapsedms = 250;
  tg->usage.ucpu = 100;
  tg->usage.scpu = 20;
  EXPECT_EQ(120, wttinfo(r));
  EXPECT_EQ(3250u, r[1]);
  tg->usage.scpu = 0xFFFFFFFFu;
  tg->usage.elapsedms = 1500;  // above 1,000: taken as 0
  EXPECT_EQ(3000, wttinfo(r));
  EXPECT_EQ(0u, r[6]);
  tg->utiming = 0;
  EXPECT_EQ(0, wttinfo(r));
  EXPECT_EQ(0u, r[1]);
}

INSTANTIATE_TEST_SUITE_P(Modes, Booted, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

}  // namespace
