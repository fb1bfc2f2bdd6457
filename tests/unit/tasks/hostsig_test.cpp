// Host signals of the task world: the emulated Ctrl-C sequence, the x87
// refinement of invalid operations, floating-point faults given to the task
// as task signal 3 (and resumed by a handler), the math library's error
// hook, the shutdown requests and their messages, the option keywords of
// WTDEBUG and ABORT, the server's shutdown ECB, traceback inquiries and the
// routing of attention.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdarg.h>
#include <sys/time.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <fstream>
#include <string>
#include <vector>
#include "world.h"
#include "options.h"
#include "../../../tasks/vtlocal.h"

using namespace world;

namespace {

// The log lines written through print-vector slot 0 (or slot 26).
std::vector<std::string> lines;
int32_t record_line(const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  vsnprintf(buf, sizeof buf, strcmp(format, "%s") == 0 ? "%s" : format, ap);
  va_end(ap);
  lines.push_back(buf);
  return 0;
}
int32_t record_line_h(void *, const char *format, ...) {
  char buf[512];
  va_list ap;
  va_start(ap, format);
  // "%*s %n" as the log writes it: %*s a length-counted text (length, then
  // the text), %n the writer's new line.
  std::string f = format;
  size_t n = f.find("%n");
  if (n != std::string::npos) f.erase(n, 2);
  for (size_t k = f.find("%*s"); k != std::string::npos; k = f.find("%*s", k + 4)) f.replace(k, 3, "%.*s");
  vsnprintf(buf, sizeof buf, f.c_str(), ap);
  va_end(ap);
  lines.push_back(buf);
  return 0;
}

struct HostSig : ::testing::TestWithParam<int> {
  word saved0 = 0, saved26 = 0;
  void SetUp() override {
    boot(GetParam());
    lines.clear();
    word *v = yp_vector();
    ASSERT_NE(nullptr, v);
    saved0 = v[YP_SLOG];
    saved26 = v[YP_SLOGH];
    v[YP_SLOG] = qw((void *)record_line);
    v[YP_SLOGH] = qw((void *)record_line_h);
  }
  void TearDown() override {
    yp_vector()[YP_SLOG] = saved0;
    yp_vector()[YP_SLOGH] = saved26;
    itimerval off = {};
    setitimer(ITIMER_REAL, &off, nullptr);
    shutdown();
  }
};

wrcode option(wrcode (*cb)(WYR_CALLBACK *), const char *value) {
  WYR_CALLBACK r = {};
  r.value = qw(value);
  r.vlen = (word)strlen(value);
  return cb(&r);
}

// The steps of the emulation at which attention is raised, with the
// response character of each.
std::string emulate(int steps) {
  std::string out;
  for (int i = 1; i <= steps; i++) {
    gcb_word(GCB_ATTN) = 0;
    vt_emulate_cntlc();
    if (gcb_word(GCB_ATTN)) out += std::to_string(i) + vt_tgcb()->hs.cntlc.resp + " ";
  }
  gcb_word(GCB_ATTN) = 0;
  gcb_word(GCB_ATTNCODE) = 0;
  return out;
}

TEST_P(HostSig, EmulatedCtrlCRaisesAttentionOnItsSteps) {
  struct Case { const char *wtdebug; const char *raised; } const cases[] = {
      {"BBREAK 3 EBREAK 10 INTV 2 CNTLC", "3c 6c 9c 10t "},
      {"BBREAK 0 EBREAK 5 INTV 1 CNTLC", "1c 3c 5t "},
      {"BBREAK 2 EBREAK 4 INTV 0 IRESP x ERESP y CNTLC", "2x 3x 4y "},
      {"BBREAK 3 EBREAK 10 INTV 2 CNTLC NOCNTLC", ""},
  };
  for (const Case &c : cases) {
    vt_tgcb()->hs.cntlc = {};
    ASSERT_EQ(0, (int)option(htopt_wtdebug, c.wtdebug)) << c.wtdebug;
    EXPECT_EQ(c.raised, emulate(14)) << c.wtdebug;
    EXPECT_EQ(0u, vt_tgcb()->hs.cntlc.active) << c.wtdebug;
  }
  // Suppressed attention stops the steps.
  vt_tgcb()->hs.cntlc = {};
  option(htopt_wtdebug, "BBREAK 1 EBREAK 3 INTV 0 CNTLC");
  wtesupr();
  EXPECT_EQ("", emulate(4));
  wtdsupr();
  EXPECT_EQ("1c 2c 3t ", emulate(4));
}

TEST(HostSigX87, InvalidOperationIsRefinedByTheInstruction) {
  struct Case { uint8_t op, modrm; word want; } const cases[] = {
      {0xD8, 0x35, 13}, {0xD8, 0xF1, 13}, {0xD8, 0x3D, 13}, {0xDC, 0x75, 13}, {0xDC, 0xF9, 13},
      {0xDE, 0xF9, 13}, {0xDE, 0xF1, 13}, {0xDE, 0xFF, 13}, {0xDE, 0xC9, 14}, {0xD8, 0x0D, 14},
      {0xD9, 0x15, 12}, {0xD9, 0x1D, 14}, {0xD9, 0xFA, 14},
      {0xDB, 0x15, 12}, {0xDB, 0x1D, 12}, {0xDB, 0x3D, 12}, {0xDB, 0x2D, 14}, {0xDB, 0x05, 14},
      {0xDF, 0x1D, 12}, {0xDF, 0x3D, 12}, {0xDF, 0x2D, 14},
      {0xDD, 0x15, 12}, {0xDD, 0x1D, 12}, {0xDD, 0xC8, 12}, {0xDD, 0xD7, 12}, {0xDD, 0xD8, 12},
      {0xDD, 0xE0, 14}, {0xDD, 0x05, 14}, {0xD9, 0xC0, 14},
  };
  for (const Case &c : cases)
    EXPECT_EQ(c.want, ht_fpe_refine(14, c.op, c.modrm)) << std::hex << (int)c.op << " " << (int)c.modrm;
  // Only an invalid operation is refined.
  EXPECT_EQ(12u, ht_fpe_refine(12, 0xD8, 0x35));
  EXPECT_EQ(13u, ht_fpe_refine(13, 0xDD, 0x1D));
  EXPECT_EQ(7u, ht_fpe_refine(7, 0xDE, 0xF9));
}

// A real x87 fault of a task with its exceptions unmasked: the handler of
// task signal 3 sees the kind and resumes the task with the marker.
word seen_kind;
word resume_handler(word *record) {
  seen_kind = record[4];
  wtresum(1, WT_RESUME_MARK);
  return 0;
}
volatile double x87_zero = 0.0, x87_one = 1.0, x87_big = 1e300, x87_minus = -1.0, x87_out;
volatile int x87_iout;
void unmasked(void (*op)()) {
  unsigned short cw, on;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  on = (unsigned short)(cw & ~0x3Fu);
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(on));
  op();
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
}
void fdiv_zero() { __asm__ volatile("fldl %1\n\tfdivl %2\n\tfstpl %0\n\tfwait" : "=m"(x87_out) : "m"(x87_one), "m"(x87_zero)); }
void fdiv_zero_zero() { __asm__ volatile("fldl %1\n\tfdivl %1\n\tfstpl %0\n\tfwait" : "=m"(x87_out) : "m"(x87_zero)); }
void fsqrt_minus() { __asm__ volatile("fldl %1\n\tfsqrt\n\tfstpl %0\n\tfwait" : "=m"(x87_out) : "m"(x87_minus)); }
void fistp_big() { __asm__ volatile("fldl %1\n\tfistpl %0\n\tfwait" : "=m"(x87_iout) : "m"(x87_big)); }

void array_catcher(int s, siginfo_t *info, void *uc) {
  zn_sigentry *a = gcb_ptr<zn_sigentry>(GCB_SIGHANDLERS);
  a[s].handler(s, info, uc);
}

TEST_P(HostSig, FloatingPointFaultIsTaskSignal3AndResumesOnTheMarker) {
  struct sigaction a, old;
  memset(&a, 0, sizeof a);
  a.sa_sigaction = array_catcher;
  a.sa_flags = SA_SIGINFO;
  sigemptyset(&a.sa_mask);
  sigaction(SIGFPE, &a, &old);
  struct Case { const char *what; void (*op)(); word kind; } const cases[] = {
      {"division by zero", fdiv_zero, 13},
      {"0/0 is a division", fdiv_zero_zero, 13},
      {"square root of -1", fsqrt_minus, 14},
      {"integer store out of range", fistp_big, 12},
  };
  for (const Case &c : cases) {
    static void (*op)();
    op = c.op;
    seen_kind = 0;
    Task t;
    spawn(t, "FPTASK", 5, [] {
      wtspush(1, 3, resume_handler);
      note("before");
      unmasked(op);
      note("after");
    });
    join({&t});
    EXPECT_EQ(c.kind, seen_kind) << c.what;
    EXPECT_EQ(0u, t.end.code) << c.what;
  }
  EXPECT_EQ("before,after,before,after,before,after,before,after", joined());
  sigaction(SIGFPE, &old, nullptr);
}

word math_kind;
word note_math(word *record) {
  math_kind = record[0] == 3 && record[1] == 20 ? record[4] : 999;
  return 0;
}

TEST_P(HostSig, MathErrorsAreTaskSignal3WithTheirKinds) {
  struct Case { int type; word kind; };
  static const Case cases[] = {
      {HT_MATH_DOMAIN, 14}, {HT_MATH_SING, 14}, {HT_MATH_OVERFLOW, 12},
      {HT_MATH_TLOSS, 5}, {HT_MATH_PLOSS, 6}, {HT_MATH_UNDERFLOW, 0},
  };
  static std::vector<std::string> got;
  got.clear();
  Task t;
  spawn(t, "MATH", 5, [] {
    wtspush(1, 3, note_math);
    for (const Case &c : cases) {
      math_kind = 0;
      ht_math_exception e = {c.type, nullptr, 0, 0, 7.5};
      int r = matherr(&e);
      got.push_back(std::to_string(r) + ":" + std::to_string(math_kind) + ":" +
                    std::to_string((int)e.retval));
    }
  });
  join({&t});
  std::vector<std::string> want;
  for (const Case &c : cases)
    want.push_back("1:" + std::to_string(c.kind) + ":" + (c.type == HT_MATH_UNDERFLOW ? "0" : "7"));
  EXPECT_EQ(want, got);
}

TEST(HostSigMessages, ShutdownSignalsHaveTheirMessages) {
  struct Case { int signo, msg; } const cases[] = {
      {SIGHUP, 56}, {SIGQUIT, 57}, {SIGXCPU, 58}, {SIGXFSZ, 59}, {SIGTERM, 60}, {SIGINT, 0}, {SIGUSR1, 0},
  };
  for (const Case &c : cases) EXPECT_EQ(c.msg, ht_shutdown_message(c.signo)) << c.signo;
}

long timer_left() {
  itimerval v;
  getitimer(ITIMER_REAL, &v);
  return (long)v.it_value.tv_sec + (v.it_value.tv_usec ? 1 : 0);
}

// A shutdown signal counts a request, records its message, arms the timer
// (10 s, 60 s with a server) and takes pending attention from a task that
// is not a system task; every request re-arms it.
TEST_P(HostSig, ShutdownSignalCountsARequestAndArmsTheTimer) {
  WTTGCB *tg = vt_tgcb();
  WTHTSIG &h = tg->hs;
  static sighandler_t before;
  before = signal(SIGALRM, SIG_IGN);
  Task t;
  spawn(t, "USER", 5, [] {
    gcb_word(GCB_ATTN) = 1;
    catchshut(SIGHUP, nullptr, nullptr);
    note(gcb_word(GCB_ATTN) ? "attention kept" : "attention cleared");
    note(vt_tgcb()->hs.shutprog ? "in progress" : "not in progress");
  });
  join({&t});
  // The next poll took the shutdown in progress (and yielded once).
  EXPECT_EQ("attention cleared,in progress", joined());
  EXPECT_EQ(56u, h.shutmsg);
  EXPECT_EQ(0u, h.shutprog);
  long left = timer_left();
  EXPECT_TRUE(left > 5 && left <= 10) << left;
  word ecb_words[5] = {};
  word arg[5] = {0, 0, 0, 0, qw(ecb_words)};
  htsvini(arg);
  catchshut(SIGTERM, nullptr, nullptr);
  EXPECT_EQ(60u, h.shutmsg);
  left = timer_left();
  EXPECT_TRUE(left > 50 && left <= 60) << left;
  // The event task posts the server's ECB instead of ending anything.
  WTECB *list[1] = {reinterpret_cast<WTECB *>(ecb_words)};
  wtgwait(nullptr, 1, 1, list);
  word posted = 0;
  htsvrun(0, &posted);
  EXPECT_EQ(1u, posted);
  htsvtrm();
  EXPECT_EQ(nullptr, h.svecb);
  htsvrun(0, &posted);
  EXPECT_EQ(0u, posted);
  itimerval off = {};
  setitimer(ITIMER_REAL, &off, nullptr);
  signal(SIGALRM, before);
  h.shutprog = 0;
}

// Attention in a system task goes to the kernel task as signal 1, queued
// (its default action then deletes the kernel task, not the system task);
// in a task that is not a system task it is its own signal 1 at once.
TEST_P(HostSig, AttentionNeverGoesToASystemTask) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *kernel = tg->kerneltask;
  static WTECB never;
  memset(&never, 0, sizeof never);
  Task k;
  spawn(k, "KERNEL", 5, [] {
    WTECB *list[1] = {&never};
    wtgwait(nullptr, 1, 1, list);
    note("kernel woken");
  });
  vtdoit();
  tg->kerneltask = vt_tcb(k.id);
  gcb_word(GCB_ATTN) = 1;
  vtbreak();  // MAIN runs this test: a system task
  EXPECT_EQ(0u, gcb_word(GCB_ATTN));
  join({&k});
  tg->kerneltask = kernel;
  EXPECT_EQ("", joined());
  EXPECT_EQ((word)WTC_SYSTEM, vt_tcb(1)->classflags & WTC_SYSTEM);
  Task t;
  spawn(t, "USER", 5, [] {
    gcb_word(GCB_ATTN) = 1;
    vtbreak();
    note("never");
  });
  join({&t});
  EXPECT_EQ("", joined());
}

// A traceback inquiry marks every waiting task and makes it ready.
TEST_P(HostSig, InquiryMarksTheWaitingTasks) {
  static WTECB never;
  memset(&never, 0, sizeof never);
  Task t;
  spawn(t, "WAITER", 5, [] {
    WTECB *list[1] = {&never};
    wtgwait(nullptr, 1, 1, list);
    note("posted");
  });
  vtdoit();
  WTTCB *w = vt_tcb(t.id);
  ASSERT_NE(nullptr, w);
  EXPECT_EQ((word)WT_WAITING, w->state);
  vt_inquire_tasks();
  EXPECT_EQ(1u, w->tbreq);
  EXPECT_EQ((word)WT_READY, w->state);
  vtdoit();
  wtgpost(&never, 0);
  join({&t});
  EXPECT_EQ("posted", joined());
}

TEST_P(HostSig, OptionKeywordsAndRefusals) {
  WTTGCB *tg = vt_tgcb();
  struct Case { const char *value; wrcode rc; const char *line; } const cases[] = {
      {"SYNC", 0, nullptr},
      {"DEADLOCK FPSYNC qelrep TS 5 WORKSTACK 64k", 0, nullptr},
      {"NOFPSYNC NODEADLOCK", 0, nullptr},
      {"\"SYNC NOFPSYNC\"", 0, nullptr},  // a value in quotes
      {"'NOSUCH2'", wrcode(0x80006003u), "ERROR:  INVALID WTDEBUG OPTION VALUE: NOSUCH2 "},
      {"NOSUCH", wrcode(0x80006003u), "ERROR:  INVALID WTDEBUG OPTION VALUE: NOSUCH "},
      {"TS", 0, nullptr},
  };
  for (const Case &c : cases) {
    lines.clear();
    EXPECT_EQ(c.rc, option(htopt_wtdebug, c.value)) << c.value;
    std::vector<std::string> want;
    if (c.line) want.push_back(c.line);
    EXPECT_EQ(want, lines) << c.value;
  }
  EXPECT_EQ(0u, tg->wtdebug & (WTDB_DEADLOCK | WTDB_FPSYNC));
  EXPECT_EQ((word)WTS_QELREP, tg->hs.snapflags & WTS_QELREP);
  EXPECT_EQ(5u, tg->hs.tslice);
  EXPECT_EQ(65536u, tg->workstack);
  option(htopt_wtdebug, "NOWORKSTACK");
  EXPECT_EQ((word)-1, tg->workstack);
  option(htopt_wtdebug, "WORKSTACK 12x");  // does not convert: kept
  EXPECT_EQ((word)-1, tg->workstack);

  EXPECT_EQ(0, (int)option(vtopt_abort, "NOTRACEBACK TERMINATE SYSLOG DUMPFILE /tmp/d"));
  EXPECT_EQ((word)HT_ABORT_TERMINATE, tg->abortmode);
  EXPECT_EQ(0u, tg->abortflags & HT_ABORT_TRACEBACK);
  EXPECT_EQ((word)HT_ABORT_SYSLOG, tg->abortflags & HT_ABORT_SYSLOG);
  EXPECT_STREQ("/tmp/d", tg->hs.dumpfile);
  EXPECT_EQ(0, (int)option(vtopt_abort, "NOABEND TRACEBACK NOSYSLOG NODUMPFILE"));
  EXPECT_EQ((word)HT_ABORT_ABEND, tg->abortmode);
  EXPECT_EQ((word)HT_ABORT_TRACEBACK, tg->abortflags & (HT_ABORT_TRACEBACK | HT_ABORT_SYSLOG));
  EXPECT_STREQ("", tg->hs.dumpfile);
  lines.clear();
  EXPECT_EQ(wrcode(0x80006003u), option(vtopt_abort, "RECOVER BOGUS"));
  EXPECT_EQ(std::vector<std::string>{"ERROR:  INVALID ABORT OPTION VALUE: BOGUS "}, lines);
  EXPECT_EQ((word)HT_ABORT_RECOVER, tg->abortmode);
}

// The debugger launcher runs the program of its installation field itself
// (execv: no PATH, no shell), with "-joined", "-pid", the process id and the
// program name; a launcher that cannot be run is reported by the child,
// which ends with -1.
TEST_P(HostSig, DebuggerLauncherRunsTheInstalledPathOnly) {
  char dir[] = "/tmp/qel_dbgXXXXXX";
  ASSERT_NE(nullptr, mkdtemp(dir));
  std::string script = std::string(dir) + "/launcher", out = std::string(dir) + "/args";
  {
    std::ofstream f(script);
    f << "#!/bin/sh\necho \"$@\" > " << out << "\n";
  }
  chmod(script.c_str(), 0755);
  char saved[sizeof install_debugger];
  memcpy(saved, install_debugger, sizeof saved);
  struct Case { std::string field; int status; bool ran; } const cases[] = {
      {"Install_Debugger=" + script, 0, true},
      {"Install_Debugger=" + std::string(dir) + "/missing", 255, false},
      {"Install_Debugger=launcher", 255, false},  // not looked up on PATH
  };
  const char *was = getenv("PATH");
  std::string oldpath = was ? was : "";
  setenv("PATH", dir, 1);
  for (const Case &c : cases) {
    unlink(out.c_str());
    snprintf(install_debugger, sizeof install_debugger, "%s", c.field.c_str());
    lines.clear();
    ASSERT_EQ(0, ht_invoke_debugger()) << c.field;
    int st = 0;
    pid_t p = wait(&st);
    ASSERT_GT(p, 0);
    EXPECT_TRUE(WIFEXITED(st)) << c.field;
    EXPECT_EQ(c.status, WEXITSTATUS(st)) << c.field;
    std::ifstream in(out);
    std::string got;
    std::getline(in, got);
    if (c.ran)
      EXPECT_EQ("-joined -pid " + std::to_string(getpid()) + " " + program_invocation_name, got);
    else
      EXPECT_EQ("", got) << c.field;
    ASSERT_EQ(1u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("has been invoked")) << lines[0];
  }
  if (was) setenv("PATH", oldpath.c_str(), 1);
  else unsetenv("PATH");
  memcpy(install_debugger, saved, sizeof saved);
  unlink(out.c_str());
  unlink(script.c_str());
  rmdir(dir);
}

// The handlers of the other host signals only set words and wake the event
// task, which then acts: page space low writes internal text 184 (the
// message library of this test has none: its access failure is reported,
// and "MSGERROR " stands for the text), an unknown child asks for
// the child check, the time slice needs WTDEBUG TS, an inquiry needs qelrep.
TEST_P(HostSig, HandlersSetWordsTheEventTaskTakes) {
  WTTGCB *tg = vt_tgcb();
  lines.clear();
  catchdanger(0, nullptr, nullptr);
  EXPECT_EQ(1u, tg->hs.pagelow);
  vtdoit();
  EXPECT_EQ(0u, tg->hs.pagelow);
  EXPECT_EQ((std::vector<std::string>{"ERROR:  UNABLE TO ACCESS MESSAGE 17.184", "MSGERROR "}), lines);

  ht_unknown_pid();
  EXPECT_EQ(1u, tg->sg.childcheck);
  vtdoit();
  EXPECT_EQ(0u, tg->sg.childcheck);

  tg->hs.tslice = 0;
  tg->flags &= ~(word)WTG_TSLICE;
  catchtimer(SIGALRM, nullptr, nullptr);
  EXPECT_EQ(0u, tg->flags & WTG_TSLICE);
  tg->hs.tslice = 5;
  catchtimer(SIGALRM, nullptr, nullptr);
  EXPECT_EQ((word)WTG_TSLICE, tg->flags & WTG_TSLICE);
  tg->flags &= ~(word)WTG_TSLICE;
  tg->hs.tslice = 0;

  tg->hs.snapflags = 0;
  catchinquery(SIGUSR1, nullptr, nullptr);
  EXPECT_EQ(0u, vt_record_traceback_info);
  tg->hs.snapflags = WTS_QELREP;
  catchinquery(SIGUSR1, nullptr, nullptr);
  EXPECT_EQ(1u, vt_record_traceback_info);
  vtdoit();
  EXPECT_EQ(0u, vt_record_traceback_info);
  tg->hs.snapflags = 0;
}

TEST(HostSigChildren, WaitForAChildGivesItsStatus) {
  pid_t c = fork();
  if (c == 0) _exit(6);
  int st = ht_waitforpid((int)c);
  EXPECT_TRUE(WIFEXITED(st));
  EXPECT_EQ(6, WEXITSTATUS(st));
  EXPECT_EQ(-1, ht_waitforpid((int)c));  // reaped already
  EXPECT_EQ(-1, ht_waitforpid(999999));  // no such child
}

INSTANTIATE_TEST_SUITE_P(Modes, HostSig, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "Contexts" : "Threads");
                         });

}  // namespace
