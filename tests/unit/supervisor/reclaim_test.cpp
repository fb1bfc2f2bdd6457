// The out-of-resources dialogue: its stages against a scripted user, the
// request block, and the hook dispatcher's refusals.
#include <gtest/gtest.h>
#include <vector>
#include "supervisor.h"
#include "options.h"
#include "tasks.h"

namespace {

// A small global control block with a VAGC, and a user whose answers are
// scripted; every request word is recorded.
struct Dialogue : ::testing::Test {
  static word gcb[GCB_WORDS];
  static VAGC vagc;
  static std::vector<uint32_t> answers, asked;
  static size_t next;
  static int retries, succeed_at, abort_at;
  void SetUp() override {
    memset(gcb, 0, sizeof gcb);
    memset(&vagc, 0, sizeof vagc);
    memcpy(vagc.eye, "VAGC", 4);
    gcb[GCB_VAGC] = qw(&vagc);
    v_global_gcb_anchor = gcb;
    answers.clear();
    asked.clear();
    next = 0;
    retries = 0;
    succeed_at = 0;
    abort_at = 0;
  }
  void TearDown() override { v_global_gcb_anchor = nullptr; }
  static uint32_t ask(uint32_t request) {
    asked.push_back(request);
    if (abort_at && (int)asked.size() == abort_at) vagc.norecover = 1;
    return next < answers.size() ? answers[next++] : 0;
  }
  static uint32_t retry(void *) { return ++retries == succeed_at ? 7 : 0; }
};
word Dialogue::gcb[GCB_WORDS];
VAGC Dialogue::vagc;
std::vector<uint32_t> Dialogue::answers, Dialogue::asked;
size_t Dialogue::next;
int Dialogue::retries, Dialogue::succeed_at, Dialogue::abort_at;

TEST_F(Dialogue, Stages) {
  struct {
    const char *what;
    uint32_t kind;
    std::vector<uint32_t> answers;
    int succeed_at, abort_at;
    bool with_retry;
    uint32_t result;
    std::vector<uint32_t> asked;
    int retries;
  } cases[] = {
      // No one answers (no display layer): the retry runs once more.
      {"silent user", 2, {}, 0, 0, true, 0, {0x102, 0x142, 0x002}, 1},
      // An answer without a bit of the kind and without 0x100 ends stage 1 at once.
      {"foreign answer", 2, {0x4, 0, 0}, 0, 0, true, 0, {0x102, 0x142, 0x002}, 1},
      // Answers for the kind: five retries in stage 1, one in stage 2, then 0x2000 ends.
      {"five and one", 2, {2, 2, 2, 2, 2, 2, 0x2002}, 0, 0, true, 0,
       {0x102, 0x102, 0x102, 0x102, 0x102, 0x142, 0x002}, 6},
      {"obtained in stage 1", 2, {0x100, 0x100}, 2, 0, true, 7, {0x102, 0x102}, 2},
      {"obtained in stage 3", 16, {0, 0, 16, 16}, 3, 0, true, 7, {0x110, 0x150, 0x010, 0x010}, 3},
      // Only the low six bits of the kind count.
      {"kind 64 is no kind", 64, {2}, 0, 0, true, 0, {}, 0},
      {"abort on the first ask", 2, {2}, 0, 1, true, 0, {0x102}, 0},
      {"abort in stage 3", 2, {0, 0, 2}, 0, 3, true, 0, {0x102, 0x142, 0x002}, 1},
      {"no routine, answered", 4, {4}, 0, 0, false, 1, {0x144}, 0},
      {"no routine, refused", 4, {0x100}, 0, 0, false, 0, {0x144}, 0},
  };
  for (auto &c : cases) {
    SetUp();
    answers = c.answers;
    succeed_at = c.succeed_at;
    abort_at = c.abort_at;
    uint32_t r = va_dialogue(c.kind, c.with_retry ? retry : nullptr, nullptr, ask);
    EXPECT_EQ(c.result, r) << c.what;
    EXPECT_EQ(c.asked, asked) << c.what;
    EXPECT_EQ(c.retries, retries) << c.what;
  }
}

TEST_F(Dialogue, RecoveryOffAsksNothingAndRunsNoHook) {
  vagc.norecover = 1;
  EXPECT_EQ(0, vartuse());
  EXPECT_EQ(0u, va_dialogue(2, retry, nullptr, ask));
  EXPECT_TRUE(asked.empty());
  EXPECT_EQ(0, retries);
  *vyflags() |= YR_FSESSION;
  EXPECT_EQ(0u, varthst(1, 0x7FF));
  *vyflags() &= ~YR_FSESSION;
}

TEST_F(Dialogue, HooksDoNothingBeforeASessionLayer) {
  *vyflags() &= ~YR_FSESSION;
  EXPECT_EQ(0u, varthst(1, 8));
  EXPECT_EQ(0u, varthst(2, 0x7FF));
}

TEST_F(Dialogue, HeldSignalsPendingStopTheLastStage) {
  WTTCB t;
  memset(&t, 0, sizeof t);
  t.hold = 1;
  t.sigcount = 1;
  gcb[GCB_WTSELF] = qw(&t);
  answers = {0, 0, 2};
  EXPECT_EQ(1u, va_dialogue(2, retry, nullptr, ask));
  EXPECT_EQ(1, retries - 1);  // stage 2's retry, then one of stage 3
}

TEST_F(Dialogue, RequestWithoutBlockOrWithOnePendingIsAnsweredZero) {
  EXPECT_EQ(0u, vartsm(2));  // no print vector
  word pv[59] = {};
  gcb[GCB_PRINTV] = qw(pv);
  EXPECT_EQ(0u, vartsm(2));  // no request block in slot 25
  VADISPREQ b;
  memset(&b, 0, sizeof b);
  b.ecb[2] = 1;  // posted: a request is pending
  b.answer = 2;
  b.status = 5;
  pv[VA_PV_DISPLAY] = qw(&b);
  EXPECT_EQ(0u, vartsm(0x102));
  EXPECT_EQ(1u, b.count);
  EXPECT_EQ(0x102u, b.request);
  EXPECT_STREQ("OUT OF RESOURCES", b.text);
  EXPECT_EQ(0u, b.status);
  EXPECT_EQ(0u, vagc.norecover);
}

}  // namespace
