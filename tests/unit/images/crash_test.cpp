// The crash road's immediate ends and its one survivable case, over the
// memory harness with a task-manager block and a kernel-library handle
// whose thread exit ends the process with the code.
#include <gtest/gtest.h>
#include <unistd.h>
#include "supervisor.h"
#include "tasks.h"
#include "vmtest.h"

namespace {

enum : word { CRASHING = 1u << 23 };

zn_thread fake_thread;
zn_ops fake_ops;
zn_handle fake_handle;
zn_thread *current_thread(zn_handle *) { return &fake_thread; }
// A task whose own semaphore must be released when the process ends: its
// still being held turns the exit code into 77.
WTTCB *held;
void thread_exit(zn_thread *, int code) {
  if (held && (held->delsem.status || held->delsem.master)) _exit(77);
  _exit(code);
}

struct CrashRoad : testing::Test {
  WTTGCB tg{};
  WTTCB other{};
  void SetUp() override {
    vm_harness::boot();
    fake_ops.thread_current = current_thread;
    fake_thread.exit = thread_exit;
    fake_handle.ops = &fake_ops;
    Exported_ZNHandle = &fake_handle;
    vm_harness::gcb[GCB_TGCB] = qw(&tg);
    tg.maintask = &other;  // the harness's task is an ordinary one
  }
  void TearDown() override {
    Exported_ZNHandle = nullptr;
    held = nullptr;
  }
};

TEST_F(CrashRoad, TheFifthCrashEndsTheProcessWithFive) {
  tg.crashcount = 4;
  EXPECT_EXIT(vacrash(), ::testing::ExitedWithCode(5), "");
}

TEST_F(CrashRoad, ACrashWhileAnotherIsHandledEndsTheProcessWithFive) {
  tg.flags |= CRASHING;
  tg.crashcount = 1;
  EXPECT_EXIT(vacrash(), ::testing::ExitedWithCode(5), "");
  EXPECT_EXIT(vacrash_no_tb(), ::testing::ExitedWithCode(5), "");
}

TEST_F(CrashRoad, TheEventTaskSurvivesACrashWhileAnotherIsHandled) {
  tg.flags |= CRASHING;
  tg.eventtask = &vm_harness::main;
  vacrash();
  EXPECT_EQ(tg.crashcount, 1u);
  vacrash();
  vacrash();
  vacrash();
  EXPECT_EQ(tg.crashcount, 4u);
  // Survived or not, the fifth crash ends the process.
  EXPECT_EXIT(vacrash(), ::testing::ExitedWithCode(5), "");
}

TEST_F(CrashRoad, ACrashOfMainEndsTheProcessWithFiveAfterTheTraceback) {
  tg.maintask = &vm_harness::main;
  EXPECT_EXIT(
      {
        vacrash();
        _exit(99);
      },
      ::testing::ExitedWithCode(5), "");
}

// Both entries release the own semaphore of every task of the ring before
// they end, so that the shut-down's deletions never wait on a holder.
TEST_F(CrashRoad, BothRoadsReleaseEveryTasksOwnSemaphore) {
  WTTCB &self = vm_harness::main;
  tg.maintask = &self;  // a crash of MAIN ends the process after the release
  self.ringnext = &other;
  other.ringnext = &self;
  other.delsem.status = 1;
  other.delsem.master = reinterpret_cast<WTSHR *>(&other);
  held = &other;
  EXPECT_EXIT(vacrash(), ::testing::ExitedWithCode(5), "");
  EXPECT_EXIT(vacrash_no_tb(), ::testing::ExitedWithCode(5), "");
}

TEST_F(CrashRoad, BeforeTheTaskWorldACrashEndsAtOnce) {
  vm_harness::gcb[GCB_TGCB] = 0;
  EXPECT_EXIT(vacrash(), ::testing::ExitedWithCode(5), "");
  EXPECT_EXIT(vacrash_no_tb(), ::testing::ExitedWithCode(5), "");
}

}  // namespace
