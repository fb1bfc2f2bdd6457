// The request to the display layer in a running task world, in both
// vehicles: MAIN, a system task, asks; a system display task answers, or
// there is none.
#include <gtest/gtest.h>
#include "../tasks/world.h"

using namespace world;

namespace {

VADISPREQ block;
word answer, status;
int asked;

struct Display : ::testing::TestWithParam<int> {
  word pv[59] = {};
  void SetUp() override {
    boot(GetParam());
    memset(&block, 0, sizeof block);
    asked = 0;
    pv[VA_PV_DISPLAY] = qw(&block);
    gcb_word(GCB_PRINTV) = qw(pv);
  }
  void TearDown() override {
    gcb_word(GCB_PRINTV) = 0;
    shutdown();
  }
};

// A system task, as urgent as MAIN, that answers one request and ends.
// It gives the processor up once before it answers, as a display that
// takes several dispatches to show its question does, so that MAIN runs
// again while the answer is not yet written.
void display_once(Task &t) {
  spawn(t, "DISPLAY", 5, [] {
    WTECB *e = (WTECB *)block.ecb;
    wtgwait(nullptr, 1, 1, &e);
    vtdoit();
    if (e->code == (word)WTWNORSC) {
      asked++;
      block.answer = answer;
      block.status = status;
    }
    wtgclr(e);
    wtdsupr();
  });
  qp<WTTCB>(t.id)->classflags |= WTC_SYSTEM;
  vtdoit();  // it waits for requests before the first comes
}

TEST_P(Display, TheAnswerIsReadAfterTheDisplayTaskWroteIt) {
  Task d;
  answer = 0x2002;
  status = 0;
  block.answer = 0x55;  // a stale answer must not be read
  display_once(d);
  EXPECT_EQ(0x2002u, vartsm(0x102));
  EXPECT_EQ(1, asked);
  EXPECT_EQ(0x102u, block.request);
  EXPECT_EQ(WT_MASK_NORMAL, vt_tgcb()->mask);
  EXPECT_EQ(0, va_agc()->norecover);
  join({&d});
}

TEST_P(Display, AbortTurnsRecoveryOff) {
  Task d;
  answer = 2;
  status = WTSABORT;
  display_once(d);
  EXPECT_EQ(2u, vartsm(0x102));
  EXPECT_EQ(1u, va_agc()->norecover);
  EXPECT_EQ(0, vartuse());
  join({&d});
}

// No display task waits on the ECB: the request is taken back and answered
// 0, and the suppression is lifted again.
TEST_P(Display, NoDisplayTaskIsAnsweredZero) {
  block.answer = 0x55;
  EXPECT_EQ(0u, vartsm(0x102));
  EXPECT_EQ(WT_MASK_NORMAL, vt_tgcb()->mask);
  EXPECT_EQ(0u, block.ecb[2]);  // not left posted
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Display, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

}  // namespace
