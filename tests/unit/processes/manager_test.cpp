// The child-process manager in a task world of either vehicle: gates posted
// with the exit code and never again, one status for a gate and a wait of
// the same child, the 20 slots of the wait table, the looks of mode 0, the
// refusals of hzkill and hzexec, and a program path holding "/".
#include <gtest/gtest.h>
#include <errno.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>
#include "../tasks/world.h"
#include "util.h"

using namespace world;

namespace {

// The kernel library double of the world has no signal configuration: the
// test hands SIGCHLD to htsigcld itself, as the library would.
void on_child(int s) { htsigcld(s); }

struct Manager : ::testing::TestWithParam<int> {
  struct sigaction old {};
  void SetUp() override {
    boot(GetParam());
    struct sigaction a {};
    a.sa_handler = on_child;
    a.sa_flags = SA_RESTART | SA_NOCLDSTOP;
    sigemptyset(&a.sa_mask);
    sigaction(SIGCHLD, &a, &old);
  }
  void TearDown() override {
    shutdown();
    sigaction(SIGCHLD, &old, nullptr);
  }
};

// A shell command started with a gate, or without.
int32_t start(const char *cmd, WTECB **gate = nullptr) {
  int32_t pid = 0;
  wrcode rc = hzexec(nullptr, cmd, -1, 1, "/bin/sh", 7, 0, nullptr, &pid, nullptr, nullptr, nullptr, gate);
  EXPECT_EQ(0u, (uint32_t)rc) << cmd;
  return pid;
}

void wait_gate(WTECB *gate) {
  WTECB *list[1] = {gate};
  wtgwait(nullptr, 1, 1, list);
}

TEST_P(Manager, GateTakesTheExitCodeOnceAndKeepsIt) {
  struct Case { const char *cmd; int32_t code; } cases[] = {
      {"exit 3", 3}, {"exit 0", 0}, {"kill -9 $$", -1}, {"kill -TERM $$", -1}, {"exit 255", 255}};
  for (const Case &c : cases) {
    WTECB *gate = nullptr;
    start(c.cmd, &gate);
    ASSERT_NE(nullptr, gate);
    wait_gate(gate);
    EXPECT_EQ(c.code, (int32_t)gate->code) << c.cmd;
    // Later passes (the child is gone: ECHILD) leave the gate alone.
    hzchkcld();
    hzchkcld();
    EXPECT_EQ(c.code, (int32_t)gate->code) << c.cmd;
    hzfrcgt(nullptr, gate);
  }
}

TEST_P(Manager, OneStatusServesTheGateAndAWaitOfTheSameChild) {
  WTECB *gate = nullptr;
  int32_t pid = start("sleep 0.3; exit 5", &gate);
  int32_t raw = -7;
  wrcode rc = 99;
  Task t;
  spawn(t, "WAITER", 2, [&] { rc = hzwait(&pid, 1, &raw); });
  wait_gate(gate);
  join({&t});
  EXPECT_EQ(0u, (uint32_t)rc);
  EXPECT_EQ(5, (raw >> 8) & 255);
  EXPECT_EQ(5, (int32_t)gate->code);
  hzfrcgt(nullptr, gate);
}

TEST_P(Manager, TwentyWaitsAtOnceAndTheTwentyFirstIsRefused) {
  std::vector<int32_t> pids;
  for (int i = 0; i < HZ_NWAIT + 1; i++) pids.push_back(start("sleep 1"));
  std::vector<Task> tasks(HZ_NWAIT);
  std::vector<wrcode> rcs(HZ_NWAIT, 99);
  std::vector<int32_t> raws(HZ_NWAIT, -7);
  for (int i = 0; i < HZ_NWAIT; i++)
    spawn(tasks[i], "WAITER", 2, [&, i] { rcs[i] = hzwait(&pids[i], 1, &raws[i]); });
  vtdoit();  // the waiters take their slots
  int32_t raw = -7;
  EXPECT_EQ(1u, (uint32_t)hzwait(&pids[HZ_NWAIT], 1, &raw));
  std::vector<Task *> all;
  for (Task &t : tasks) all.push_back(&t);
  join(all);
  for (int i = 0; i < HZ_NWAIT; i++) {
    EXPECT_EQ(0u, (uint32_t)rcs[i]) << i;
    EXPECT_EQ(0, raws[i]) << i;
  }
  // The slots are free again.
  EXPECT_EQ(0u, (uint32_t)hzwait(&pids[HZ_NWAIT], 1, &raw));
  EXPECT_EQ(0, raw);
}

TEST_P(Manager, ADeletedWaiterGivesItsSlotBack) {
  int32_t first = start("sleep 1");
  int32_t raw = -7;
  Task t;
  spawn(t, "WAITER", 2, [&] { hzwait(&first, 1, &raw); });
  vtdoit();  // the waiter takes a slot
  EXPECT_EQ(0, wtdelet(t.id, 0, 0));
  join({&t});
  // All twenty slots are free for the waits that follow.
  std::vector<int32_t> pids;
  for (int i = 0; i < HZ_NWAIT; i++) pids.push_back(start("sleep 0.5"));
  std::vector<Task> tasks(HZ_NWAIT);
  std::vector<wrcode> rcs(HZ_NWAIT, 99);
  std::vector<int32_t> raws(HZ_NWAIT, -7);
  for (int i = 0; i < HZ_NWAIT; i++)
    spawn(tasks[i], "WAITER", 2, [&, i] { rcs[i] = hzwait(&pids[i], 1, &raws[i]); });
  std::vector<Task *> all;
  for (Task &w : tasks) all.push_back(&w);
  join(all);
  for (int i = 0; i < HZ_NWAIT; i++) EXPECT_EQ(0u, (uint32_t)rcs[i]) << i;
  EXPECT_EQ(0u, (uint32_t)hzwait(&first, 1, &raw));
}

TEST_P(Manager, ModeZeroLooksAtARunningAndAnEndedChild) {
  int32_t pid = start("sleep 0.3; exit 4");
  int32_t raw = -7;
  EXPECT_EQ((uint32_t)WZWCHILD, (uint32_t)hzwait(&pid, 0, &raw));
  EXPECT_EQ(0u, (uint32_t)hzwait(&pid, 1, &raw));
  EXPECT_EQ(4, (raw >> 8) & 255);
  // Reaped already: the look answers the same status, not 0.
  int32_t again = -7;
  EXPECT_EQ(0u, (uint32_t)hzwait(&pid, 0, &again));
  EXPECT_EQ(raw, again);
  // Mode 2 looks every second until the child ends.
  pid = start("sleep 0.2; exit 6");
  EXPECT_EQ(0u, (uint32_t)hzwait(&pid, 2, &raw));
  EXPECT_EQ(6, (raw >> 8) & 255);
}

TEST_P(Manager, KillSendsTheModesSignalAndRefusesWhatItMayNotSignal) {
  struct Case { double mode; int sig; } cases[] = {{-1.0, SIGTERM}, {-0.5, SIGTERM}, {0.0, SIGKILL}, {2.0, SIGKILL}};
  for (const Case &c : cases) {
    int32_t pid = start("exec sleep 10");
    EXPECT_EQ(0, hzkill(&pid, c.mode));
    int32_t raw = 0;
    EXPECT_EQ(0u, (uint32_t)hzwait(&pid, 1, &raw));
    EXPECT_EQ(c.sig, raw & 127) << c.mode;
    // Reaped: its pid is refused from now on.
    errno = 0;
    EXPECT_EQ(-1, hzkill(&pid, 0));
    EXPECT_EQ(ESRCH, errno);
    EXPECT_EQ(-1, wzkilpid(&pid, 0));
  }
  for (int32_t bad : {0, -1, -2}) {
    errno = 0;
    EXPECT_EQ(-1, hzkill(&bad, 0)) << bad;
    EXPECT_EQ(EINVAL, errno) << bad;
  }
}

TEST_P(Manager, ProgramsThatCannotBeStartedAreRefused) {
  std::string longname(HZ_PATHROOM, 'a');
  std::string longpath = "/" + std::string(HZ_PATHROOM, 'b');
  char dir[] = "/tmp/hzexecXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string plain = std::string(dir) + "/plain";
  FILE *f = fopen(plain.c_str(), "w");
  fputs("x\n", f);
  fclose(f);
  chmod(plain.c_str(), 0644);
  const char *cases[] = {longname.c_str(), longpath.c_str(), "no-such-program-hz", "/tmp", plain.c_str(), "",
                         "   "};
  for (const char *c : cases) {
    int32_t pid = 1;
    EXPECT_EQ((uint32_t)WZENOPGM,
              (uint32_t)hzexec(nullptr, c, -1, 0, nullptr, 0, 0, nullptr, &pid, nullptr, nullptr, nullptr, nullptr))
        << std::string(c).substr(0, 40);
    EXPECT_EQ(0, pid);
  }
  // A shell path that does not fit.
  int32_t pid = 0;
  EXPECT_EQ((uint32_t)WZENOPGM, (uint32_t)hzexec(nullptr, "true", -1, 1, longpath.c_str(), (int32_t)longpath.size(),
                                                 0, nullptr, &pid, nullptr, nullptr, nullptr, nullptr));
  unlink(plain.c_str());
  rmdir(dir);
}

TEST_P(Manager, AProgramNameHoldingASlashIsAPathWhateverPathSays) {
  char dir[] = "/tmp/hzpathXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string sub = std::string(dir) + "/sub";
  mkdir(sub.c_str(), 0755);
  std::string prog = sub + "/prog";
  FILE *f = fopen(prog.c_str(), "w");
  fputs("#!/bin/sh\nexit 6\n", f);
  fclose(f);
  chmod(prog.c_str(), 0755);
  char cwd[1024];
  ASSERT_NE(nullptr, getcwd(cwd, sizeof cwd));
  ASSERT_EQ(0, chdir(dir));
  std::string path = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", "/nonexistent", 1);
  int32_t pid = 0;
  wrcode rc = hzexec(nullptr, "sub/prog", -1, 0, nullptr, 0, 0, nullptr, &pid, nullptr, nullptr, nullptr, nullptr);
  setenv("PATH", path.c_str(), 1);
  EXPECT_EQ(0u, (uint32_t)rc);
  int32_t raw = 0;
  if (rc == 0) {
    EXPECT_EQ(0u, (uint32_t)hzwait(&pid, 1, &raw));
    EXPECT_EQ(6, (raw >> 8) & 255);
  }
  EXPECT_EQ(0, chdir(cwd));
  unlink(prog.c_str());
  rmdir(sub.c_str());
  rmdir(dir);
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Manager, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

TEST(Pmoct, OneToFourOctalDigits) {
  struct Case { const char *text; int32_t len; uint32_t rc; int32_t value; } cases[] = {
      {"022", 3, 0, 022},        {"7", 1, 0, 7},           {"0777", 4, 0, 0777}, {"0", 1, 0, 0},
      {"8", 1, 0x80000806u, 0},  {"00000", 5, 0x80000806u, 0}, {"", 0, 0x80000806u, 0},
      {"12a", 3, 0x80000806u, 0}, {"-1", 2, 0x80000806u, 0}, {"0229", 4, 0x80000806u, 0},
  };
  for (const Case &c : cases) {
    int32_t v = -1;
    EXPECT_EQ(c.rc, (uint32_t)pmoct(c.text, c.len, &v)) << c.text;
    EXPECT_EQ(c.value, v) << c.text;
  }
}

}  // namespace
