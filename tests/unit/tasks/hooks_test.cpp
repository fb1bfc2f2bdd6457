// The break hook htbreak in the task world, a task in a hold when a
// shutdown signal comes, and the time texts of the step statistics.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/time.h>
#include <time.h>
#include <string>
#include "world.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

TEST(StepTimes, TimeTexts) {
  struct {
    word s, ms;
    int digits;
    const char *want;
  } cases[] = {
      {0, 0, 2, "0.00"},       {0, 5, 2, "0.00"},          {0, 10, 2, "0.01"},
      {1, 999, 2, "1.99"},     {0, 1500, 2, "1.50"},       {59, 0, 2, "59.00"},
      {60, 0, 2, "1:00.00"},   {125, 250, 2, "2:05.25"},   {3600, 0, 2, "1:00:00.00"},
      {3725, 7, 3, "1:02:05.007"}, {7, 123, 0, "7"},
  };
  char buf[32];
  for (auto &c : cases) {
    vvzfmttime(c.s, c.ms, buf, sizeof buf, c.digits);
    EXPECT_STREQ(c.want, buf) << c.s << " " << c.ms;
  }
}

struct Hooks : ::testing::TestWithParam<int> {
  void SetUp() override { boot(GetParam()); }
  void TearDown() override { shutdown(); }
};

word answer(word *record) {
  note("signal " + std::to_string(record[0]));
  return 0;
}

// With attention pending the hook handles it in the running task (task
// signal 1 to its handler); without, it clears the attention hook word and
// yields once a time slice expired, or steps the emulated Ctrl-C.
TEST_P(Hooks, BreakHookActsOnWhatIsPending) {
  Task t;
  spawn(t, "USER", 5, [] {
    wtspush(1, 1, answer);
    gcb_word(GCB_ATTN) = 1;
    htbreak(0);
    note(gcb_word(GCB_ATTN) ? "still pending" : "handled");
  });
  join({&t});
  EXPECT_EQ("signal 1,handled", joined());

  log.clear();
  WTTGCB *tg = vt_tgcb();
  Task other;
  spawn(other, "OTHER", 4, [] { note("other ran"); });
  tg->flags |= WTG_TSLICE;
  gcb_word(GCB_ATTNCODE) = 7;
  htbreak(0);
  note("back");
  EXPECT_EQ(0u, gcb_word(GCB_ATTNCODE));
  EXPECT_EQ(0u, tg->flags & WTG_TSLICE);
  join({&other});
  EXPECT_EQ("other ran,back", joined());

  tg->hs.cntlc = {};
  tg->hs.cntlc.active = 1;
  tg->hs.cntlc.delaycd = 3;
  tg->hs.cntlc.ebreak = 5;
  htbreak(0);
  EXPECT_EQ(2, tg->hs.cntlc.delaycd);  // one step of the emulation
  tg->hs.cntlc = {};
}

// A shutdown signal that comes while a task holds does not mark the task
// for deletion: it goes on once its hold ends.
TEST_P(Hooks, HeldTaskGoesOnAfterAShutdownSignal) {
  static sighandler_t before;
  before = signal(SIGALRM, SIG_IGN);
  Task t;
  spawn(t, "HELD", 5, [] {
    vt_hold();
    catchshut(SIGTERM, nullptr, nullptr);
    note(vt_tcb(1)->deferred & WTD_DELETE ? "marked" : "not marked");
    vt_unhold();
    note("went on");
  });
  join({&t});
  EXPECT_EQ("not marked,went on", joined());
  EXPECT_EQ(0u, t.end.code);
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, before);
  vt_tgcb()->hs.shutprog = 0;
}

INSTANTIATE_TEST_SUITE_P(Modes, Hooks, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

// The step statistics of FULLSTIMER: the kernel library's five global
// counters are shown as their growth over the step, and only while the
// library keeps them; its high-water mark adds to the memory line.
std::vector<std::pair<int32_t, word>> said;
int32_t record_said(void *, int32_t comp, int32_t num, ...) {
  va_list ap;
  va_start(ap, num);
  word a = va_arg(ap, word);
  va_end(ap);
  if (comp == 17) said.push_back({num, a});
  return 0;
}

TEST_P(Hooks, FullStatisticsShowTheKernelCountersOfTheStep) {
  struct {
    bool enabled;
    word hwm;
    std::vector<std::pair<int32_t, word>> want;  // lines 48 and 179-183
  } cases[] = {
      {true, 4096, {{48, 4}, {179, 3}, {180, 0}, {181, 7}, {182, 1}, {183, 100}}},
      {false, 0, {{48, 0}}},
  };
  WTTCB *t = gcb_ptr<WTTCB>(GCB_WTSELF);
  word saved = yp_vector()[YP_SMLOGH];
  yp_vector()[YP_SMLOGH] = qw((void *)record_said);
  for (auto &c : cases) {
    memdesc.flags = c.enabled ? ZN_MEM_COUNTERS : 0;
    threaddesc.counters[0] = 10, threaddesc.counters[1] = 2, threaddesc.counters[2] = 5;
    memdesc.counters[0] = 50, memdesc.counters[1] = 0xFFFFFFF0u;
    memdesc.hwm_pool = 999;
    t->usage.countersmode = 1;
    vtustart(t);
    EXPECT_EQ(0u, memdesc.hwm_pool);  // the step starts its own high-water mark
    threaddesc.counters[0] += 3, threaddesc.counters[2] += 7;
    memdesc.counters[0] += 1, memdesc.counters[1] += 100;  // wraps
    memdesc.hwm_pool = c.hwm;
    said.clear();
    vtuprint(t->curreb, t, 2, "STEP");
    std::vector<std::pair<int32_t, word>> got;
    for (auto &s : said)
      if (s.first == 48 || (s.first >= 179 && s.first <= 183)) got.push_back(s);
    EXPECT_EQ(c.want, got) << c.enabled;
    ASSERT_FALSE(said.empty());
    EXPECT_EQ(112, said.back().first);
  }
  yp_vector()[YP_SMLOGH] = saved;
}

// The time of day reads the zone again 6 seconds after its last check or
// when the clock went back, and tells the event task of a changed offset.
TEST_P(Hooks, TimeOfDayFollowsTheTimeZone) {
  int32_t real = 0;
  hztz(&real);
  struct {
    int32_t since;  // seconds since the last check (negative: the clock went back)
    int32_t kept;   // the offset found by the last check
    bool told;
  } cases[] = {
      {2, real + 3600, false}, {6, real + 3600, true}, {-100, real - 1800, true}, {30, real, false},
  };
  WTTGCB *tg = vt_tgcb();
  for (auto &c : cases) {
    tg->hs.tzchanged = 0;
    vtutod_tzoff = c.kept;
    vtutod_tzcheck = (word)time(nullptr) - (word)c.since;
    vtutod();
    EXPECT_EQ(c.told ? 1u : 0u, tg->hs.tzchanged) << c.since;
    EXPECT_EQ(c.since >= 6 || c.since < 0 ? real : c.kept, vtutod_tzoff) << c.since;
  }
  tg->hs.tzchanged = 0;
}
