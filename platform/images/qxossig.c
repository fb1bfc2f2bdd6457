/* QELXKERN's statements of operating-system signals and program faults:
   kill, spin, pollspin, child, fpe, server and session. See README.md. */
#include <ctype.h>
#include <errno.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include "image.h"
#include "qxsession.h"
#include "qxossig.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum { S_VTDOIT = 151, S_WTDSUPR = 160, S_WTGWAIT = 171, S_WTPOLL = 211, V_HTSVINI = 51, V_HTSVRUN = 52, V_HTSVTRM = 53 };

/* The session layer's attention ECB (slot 25: a block that starts with an
   ECB) and the slots this family fills once asked. */
static word attn_block[10];
static int want_attn, want_notice;

/* Slot 50: the kernel message queue is named, but no queue of that name is
   registered by this image: the open is refused. */
static int32_t open_queue(void *reb, int32_t mode, const char *name, int32_t len, word *handle, word flags) {
  (void)reb;
  (void)flags;
  if (handle) *handle = 0;
  logf_line("session: open %.*s mode %d refused", (int)len, name, (int)mode);
  return 1;
}

int qx_ossig_fill(word *vec) {
  int any = 0;
  if (want_attn) vec[25] = (word)(uintptr_t)attn_block, any = 1;
  if (want_notice) vec[50] = (word)(uintptr_t)open_queue, any = 1;
  return any;
}

static double now(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return (double)ts.tv_sec + ts.tv_nsec / 1e9;
}

static int signal_number(const char *s) {
  static const struct { const char *n; int s; } names[] = {
      {"HUP", SIGHUP}, {"INT", SIGINT}, {"QUIT", SIGQUIT}, {"TERM", SIGTERM}, {"USR1", SIGUSR1},
      {"USR2", SIGUSR2}, {"CHLD", SIGCHLD}, {"SEGV", SIGSEGV}, {"ALRM", SIGALRM}};
  if (!strncmp(s, "SIG", 3)) s += 3;
  for (size_t i = 0; i < sizeof names / sizeof names[0]; i++)
    if (!strcmp(s, names[i].n)) return names[i].s;
  return atoi(s);
}

/* A loop of the image's own code that never calls the system. */
static volatile unsigned long spin_count;
static void spin(double seconds) {
  double end = now() + seconds;
  while (now() < end)
    for (int i = 0; i < 1000000; i++) spin_count++;
  logf_line("spin: done");
}

/* Polls and yields until the time is up; an attention ECB posted meanwhile
   is reported, cleared and attention allowed again. */
static void pollspin(double seconds) {
  double end = now() + seconds;
  while (now() < end) {
    QI_SVC(int (*)(void), S_WTPOLL)();
    QI_SVC(int (*)(void), S_VTDOIT)();
    if (attn_block[2]) {
      logf_line("pollspin: attention %08X", (unsigned)attn_block[1]);
      attn_block[1] = attn_block[2] = 0;
      QI_SVC(int (*)(void), S_WTDSUPR)();
    }
    for (int i = 0; i < 100000; i++) spin_count++;
  }
  logf_line("pollspin: done");
}

/* N real children that end at once with the code; all reaped. */
static void children(int code, int n) {
  if (n < 1) n = 1;
  int ended = 0, same = 1;
  pid_t pids[256];
  if (n > 256) n = 256;
  for (int i = 0; i < n; i++) {
    pids[i] = fork();
    if (pids[i] == 0) _exit(code);
    if (pids[i] < 0) {
      logf_line("child: fork failed");
      n = i;
      break;
    }
  }
  for (int i = 0; i < n; i++) {
    int st = 0;
    pid_t r;
    while ((r = waitpid(pids[i], &st, 0)) < 0 && errno == EINTR) {}
    if (r == pids[i]) {
      ended++;
      if (!WIFEXITED(st) || WEXITSTATUS(st) != code) same = 0;
    }
  }
  logf_line("child: %d ended%s %d", ended, same ? " with" : " not all with", code);
}

/* x87 faults with their exceptions unmasked. */
static void fpe(const char *kind) {
  unsigned short cw;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  unsigned short on = (unsigned short)(cw & ~0x3Fu);
  static volatile double zero = 0.0, one = 1.0, big = 1e300, minus = -1.0;
  static volatile double out;
  static volatile int iout;
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(on));
  if (!strcmp(kind, "div")) {
    __asm__ volatile("fldl %1\n\tfdivl %2\n\tfstpl %0\n\tfwait" : "=m"(out) : "m"(one), "m"(zero));
  } else if (!strcmp(kind, "ovf")) {
    __asm__ volatile("fldl %1\n\tfmull %1\n\tfstpl %0\n\tfwait" : "=m"(out) : "m"(big));
  } else if (!strcmp(kind, "inv")) {
    __asm__ volatile("fldl %1\n\tfsqrt\n\tfstpl %0\n\tfwait" : "=m"(out) : "m"(minus));
  } else if (!strcmp(kind, "zdiv")) {
    /* 0/0: an invalid operation that the instruction shows is a division. */
    __asm__ volatile("fldl %1\n\tfdivl %1\n\tfstpl %0\n\tfwait" : "=m"(out) : "m"(zero));
  } else if (!strcmp(kind, "ist")) {
    /* An integer store of a value out of range: invalid, shown as a store. */
    __asm__ volatile("fldl %1\n\tfistpl %0\n\tfwait" : "=m"(iout) : "m"(big));
  } else {
    logf_line("fpe: bad statement: %s", kind);
  }
  __asm__ volatile("fnclex\n\tfldcw %0" : : "m"(cw));
  logf_line("fpe: resumed");
}

/* Registers a server shutdown ECB, waits for it, reports it and the time
   left on the shutdown timer, and unregisters. */
static void server(void) {
  word ecb[5] = {0, 0, 0, 0, 0};
  word arg[5] = {0, 0, 0, 0, (word)(uintptr_t)ecb};
  ((int (*)(word *))(uintptr_t)qi_slot(1, V_HTSVINI))(arg);
  logf_line("server: waiting");
  word *list[1] = {ecb};
  int index = 0;
  QI_SVC(int (*)(int *, int, int, word **), S_WTGWAIT)(&index, 1, 1, list);
  word posted = 0;
  ((int (*)(word, word *))(uintptr_t)qi_slot(1, V_HTSVRUN))(0, &posted);
  struct itimerval left;
  getitimer(ITIMER_REAL, &left);
  long secs = (long)left.it_value.tv_sec + (left.it_value.tv_usec ? 1 : 0);
  logf_line("server: htsvrun posted %u timer %s", (unsigned)posted,
            secs > 50 ? "60 s" : secs > 0 ? "10 s" : "off");
  ((int (*)(void))(uintptr_t)qi_slot(1, V_HTSVTRM))();
}

int qx_ossig(const char *verb, char *rest) {
  if (!strcmp(verb, "kill")) {
    kill(getpid(), signal_number(rest));
  } else if (!strcmp(verb, "spin")) {
    spin(atof(rest));
  } else if (!strcmp(verb, "pollspin")) {
    pollspin(atof(rest));
  } else if (!strcmp(verb, "child")) {
    int code = 0, n = 1;
    sscanf(rest, "%d %d", &code, &n);
    children(code, n);
  } else if (!strcmp(verb, "fpe")) {
    fpe(rest);
  } else if (!strcmp(verb, "server")) {
    server();
  } else if (!strcmp(verb, "session")) {
    if (strstr(rest, "attn")) want_attn = 1;
    if (strstr(rest, "notice")) want_notice = 1;
    qx_session_refill();
  } else {
    return 0;
  }
  return 1;
}
