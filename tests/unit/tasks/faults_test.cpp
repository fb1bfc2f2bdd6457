// Operating-system signals of the task world: the handler table as the
// kernel library receives it, and program faults of tasks in both vehicles.
// The harness's library double installs nothing, so these tests put a
// catcher of their own in front of the handed-over array, as the library
// does: the handler of the array entry, on the faulting thread, with the
// signal information and context.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/wait.h>
#include <unistd.h>
#include <thread>
#include "world.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

// A death test's child ends through the system's own exit with the
// harness's world still alive; the sanitizer build must not count that as
// a leak.
static bool ending_child;
#if defined(QEL_SANITIZE)
extern "C" int __lsan_is_turned_off() { return ending_child; }
#endif

namespace {

const int fault_signals[] = {SIGSEGV, SIGBUS, SIGILL, SIGABRT, SIGTRAP, SIGSYS, SIGFPE};

void array_catcher(int s, siginfo_t *info, void *uc) {
  zn_sigentry *a = gcb_ptr<zn_sigentry>(GCB_SIGHANDLERS);
  a[s].handler(s, info, uc);
}

// Sends every fault signal to the task manager's handler array; the earlier
// actions go to saved when it is given.
void catch_faults(struct sigaction *saved = nullptr) {
  for (int s : fault_signals) {
    struct sigaction a;
    memset(&a, 0, sizeof a);
    a.sa_sigaction = array_catcher;
    a.sa_flags = SA_SIGINFO;
    sigemptyset(&a.sa_mask);
    sigaction(s, &a, saved ? &saved[s] : nullptr);
  }
}

// The log lines the fault handling writes (print-vector slot 0).
std::vector<std::string> lines;
int32_t record_line(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const char *text = strcmp(format, "%s") == 0 ? va_arg(ap, const char *) : format;
  va_end(ap);
  lines.push_back(text);
  return 0;
}

struct Faults : ::testing::TestWithParam<int> {
  struct sigaction saved[ZN_NSIG];
  word savedslot = 0;
  void SetUp() override {
    boot(GetParam());
    vt_tgcb()->errlevel = 1;
    catch_faults(saved);
    lines.clear();
    word *v = yp_vector();
    ASSERT_NE(nullptr, v);
    savedslot = v[YP_SLOG];
    v[YP_SLOG] = qw((void *)record_line);
  }
  void TearDown() override {
    yp_vector()[YP_SLOG] = savedslot;
    for (int s : fault_signals) sigaction(s, &saved[s], nullptr);
    shutdown();
  }
};

TEST(SignalTable, ArrayByNumberFromTheTable) {
  boot(WT_MODE_CONTEXTS);
  zn_sigentry *a = gcb_ptr<zn_sigentry>(GCB_SIGHANDLERS);
  ASSERT_EQ(qel_handler_array, a);
  // What the kernel thread handed to the library.
  zn_handle *h = qk_handle();
  EXPECT_EQ((void *)a, h->ops->key_get(h, 1));
  struct { int signo; zn_sig_fn handler; word flags; } want[] = {
      {SIGHUP, catchshut, 0},     {SIGINT, htctbrk, 0},       {SIGQUIT, catchshut, 0},
      {SIGTRAP, catchpgm, 0},     {SIGSYS, catchpgm, 0},      {SIGABRT, catchpgm, 0},
      {SIGILL, catchpgm, 0},      {SIGBUS, catchpgm, 0},      {SIGSEGV, catchpgm, HT_ALTSTACK},
      {SIGFPE, htctmth, 0},       {SIGALRM, catchtimer, 0},   {SIGTERM, catchshut, 0},
      {SIGUSR1, catchinquery, 0}, {SIGUSR2, htctbrk, 0},      {SIGVTALRM, catchtimer, 0},
  };
  int handled = 0;
  for (int s = 0; s < ZN_NSIG; s++) handled += a[s].handler != nullptr;
  EXPECT_EQ((int)(sizeof want / sizeof want[0]), handled);
  for (auto &w : want) {
    EXPECT_EQ(w.handler, a[w.signo].handler) << w.signo;
    EXPECT_EQ(w.flags, a[w.signo].flags) << w.signo;
  }
  EXPECT_EQ(nullptr, a[0].handler);  // the table's signals this host lacks
  const HTSIGENT *e = qel_init_handler_array;
  int n = 0;
  while (e[n].signo != -1) n++;
  EXPECT_EQ(18, n);
  EXPECT_EQ(catchdanger, e[n - 1].handler);
  shutdown();
}

// The faults are the point of these routines: the sanitizer must not stop them first.
__attribute__((no_sanitize("undefined"))) void null_write() { *(volatile int *)nullptr = 1; }
void illegal() { __builtin_trap(); }
void aborting() { raise(SIGABRT); }
void trapping() { raise(SIGTRAP); }
__attribute__((no_sanitize("undefined"))) void int_division() {
  volatile int zero = 0;
  volatile int r = 7 / zero;
  (void)r;
}

struct FaultCase {
  const char *what;
  void (*fault)();
  const char *line;  // "" for no line
  word crashes;
};

// Each fault ends only its task, with code 0x80003002; the creator goes on.
// A program fault writes its line and counts as a crash; a floating-point
// fault is given to the task as its own signal and deletes it quietly.
TEST_P(Faults, FaultEndsOnlyTheTask) {
  FaultCase cases[] = {
      {"segv", null_write, "SEGMENTATION VIOLATION IN TASK [ FAULTY ]", 1},
      {"ill", illegal, "ILLEGAL INSTRUCTION IN TASK [ FAULTY ]", 2},
      {"abort", aborting, "UNKNOWN PROGRAM FAULT IN TASK [ FAULTY ]", 3},
      {"trap", trapping, "UNKNOWN PROGRAM FAULT IN TASK [ FAULTY ]", 4},
      {"fpe", int_division, "", 4},
  };
  for (auto &c : cases) {
    lines.clear();
    Task t;
    static void (*fault)();
    fault = c.fault;
    spawn(t, "FAULTY", 5, [] {
      note("before");
      fault();
      note("after");
    });
    join({&t});
    EXPECT_EQ(WTEAHERR, t.end.code) << c.what;
    EXPECT_EQ(c.crashes, vt_tgcb()->crashcount) << c.what;
    // The fault line, the faulting frame, then the task's traceback.
    if (!*c.line) {
      EXPECT_TRUE(lines.empty()) << c.what;
      continue;
    }
    ASSERT_GE(lines.size(), 4u) << c.what;
    EXPECT_EQ(c.line, lines[0]) << c.what;
    EXPECT_EQ(0u, lines[1].find("Fault Occurred at [")) << lines[1];
    EXPECT_EQ(']', lines[1].back()) << lines[1];
    EXPECT_EQ("Task Traceback", lines[2]) << c.what;
    EXPECT_EQ("", lines[3]) << c.what;
  }
  EXPECT_EQ("before,before,before,before,before", joined());
}

// The fifth crash of the process ends it with 5.
TEST_P(Faults, FifthFaultEndsTheProcessWith5) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int mode = GetParam();
  EXPECT_EXIT(
      {
        ending_child = true;
        boot(mode);
        catch_faults();
        Exported_ZNHandle = qk_handle();  // the process's library, as in a real run
        vt_tgcb()->crashcount = 4;
        Task t;
        spawn(t, "FIFTH", 5, [] { null_write(); });
        join({&t});
        exit(0);
      },
      ::testing::ExitedWithCode(5), "");
}

// A task that keeps faulting while its faults are handled: the seventh
// nested fault ends the process with 1.
TEST_P(Faults, SeventhNestedFaultEndsTheProcessWith1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  int mode = GetParam();
  EXPECT_EXIT(
      {
        ending_child = true;
        boot(mode);
        catch_faults();
        Task t;
        spawn(t, "NESTED", 5, [] {
          gcb_ptr<WTTCB>(GCB_WTSELF)->nestfault = 6;
          null_write();
        });
        join({&t});
        exit(0);
      },
      ::testing::ExitedWithCode(1), "Recursive Segmentation Violations - system exiting");
}

INSTANTIATE_TEST_SUITE_P(Modes, Faults, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return i.param == WT_MODE_CONTEXTS ? "contexts" : "threads";
                         });

// A fault on a thread that runs no task ends the process with 1 and says so.
TEST(ForeignThread, FaultEndsTheProcessWith1) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ending_child = true;
        boot(WT_MODE_CONTEXTS);
        catch_faults();
        std::thread th([] { raise(SIGSEGV); });
        th.join();
        exit(0);
      },
      ::testing::ExitedWithCode(1), "SEGMENTATION VIOLATION OUTSIDE ANY TASK - system exiting");
}

}  // namespace
