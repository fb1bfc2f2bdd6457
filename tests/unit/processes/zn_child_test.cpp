// The kernel library's child signals: mode 128 names the system's SIGCHLD
// routine, called for every child that ends; modes 2 and 1 switch only the
// library's own child handling (the routine for unknown children) off and
// on, never that routine; the library reaps nothing.
#include <gtest/gtest.h>
#include <dlfcn.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <string>
#include "zn.h"

namespace {

zn_boot_fn boot_entry() {
  const char *d = getenv("QEL_ZN_DIR");
  static void *lib = dlopen((std::string(d ? d : "zn") + "/znmk.so").c_str(), RTLD_LAZY);
  return lib ? (zn_boot_fn)dlsym(lib, "znBoot") : nullptr;
}

std::atomic<int> routine_calls{0}, unknown_calls{0};
void routine(int signo) {
  if (signo == SIGCHLD) routine_calls++;
}
void unknown(int, int) { unknown_calls++; }

// Forks a child that ends at once and waits until the routine saw it; the
// child is still there to be reaped.
void one_child() {
  int before = routine_calls.load();
  pid_t c = fork();
  if (c == 0) _exit(4);
  ASSERT_GT(c, 0);
  for (int i = 0; i < 5000 && routine_calls.load() == before; i++) usleep(1000);
  int st = 0;
  EXPECT_EQ(c, waitpid(c, &st, 0));
  EXPECT_EQ(4, WEXITSTATUS(st));
}

TEST(ZnChild, TheRoutineStaysWhileTheLibrarysOwnHandlingIsSwitched) {
  struct sigaction old;
  sigaction(SIGCHLD, nullptr, &old);
  zn_boot_fn b = boot_entry();
  ASSERT_NE(nullptr, b);
  char err[128] = "";
  int len = 127;
  zn_handle *h = b(0, nullptr, err, &len);
  ASSERT_NE(nullptr, h);
  const zn_ops *ops = h->ops;
  ASSERT_EQ(0, ops->child_unknown_notify(h, unknown));
  ASSERT_EQ(0, ops->signals_configure(h, (int)(uintptr_t)&routine, ZN_SIG_CHILD_ROUTINE));
  struct Step { int mode; int routine; int unknown; } steps[] = {
      {0, 1, 1}, {ZN_SIG_CHILD_OFF, 1, 0}, {ZN_SIG_CHILD_OFF, 1, 0}, {ZN_SIG_CHILD_ON, 1, 1}};
  for (const Step &s : steps) {
    if (s.mode) ASSERT_EQ(0, ops->signals_configure(h, 0, s.mode));
    routine_calls = 0;
    unknown_calls = 0;
    one_child();
    usleep(20000);  // a late call of either routine
    EXPECT_EQ(s.routine, routine_calls.load()) << s.mode;
    EXPECT_EQ(s.unknown, unknown_calls.load()) << s.mode;
  }
  // Mode 16 (a forked child before it runs another program) gives the
  // catcher its default action back.
  ASSERT_EQ(0, ops->signals_configure(h, 0, ZN_SIG_DEFAULT));
  struct sigaction now;
  sigaction(SIGCHLD, nullptr, &now);
  EXPECT_EQ(SIG_DFL, now.sa_handler);
  h->head.destroy(h);
  sigaction(SIGCHLD, nullptr, &now);
  EXPECT_EQ((void *)old.sa_sigaction, (void *)now.sa_sigaction);
}

}  // namespace
