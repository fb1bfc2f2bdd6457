/* The task-signal, timer, descriptor-wait and split statements of
   QELXKERN: sleep, signal, handler, fdwait, split, count, nth and stepstat
   (README.md). Each calls its services through the supervisor vector and
   writes what came back to the log. */
#include <errno.h>
#include <pthread.h>
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <time.h>
#include <unistd.h>
#include "image.h"
#include "qxsignals.h"

void logf_line(const char *format, ...); /* qelxkern.c */

enum {
  S_VTDOIT = 151, S_VTFDREG = 152, S_WTGWAIT = 171, S_WTINFO = 173, S_WTJOIN = 174,
  S_WTSIGNL = 198, S_WTSPLIT = 200, S_WTSPUSH = 202, S_WTTIMER = 204, S_WTTSTAT = 206,
  S_WTNEXT = 210,
};

static double now_ms(void) {
  struct timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

/* The running task's name (its block's words 1-2). */
static void self_name(char out[9]) {
  word *t = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  memcpy(out, t ? (const char *)(t + 1) : "        ", 8);
  out[8] = 0;
  for (int i = 7; i >= 0 && out[i] == ' '; i--) out[i] = 0;
}

/* A task by name: "self" is the running task (id 1); 0 when none is found. */
static word task_named(const char *name) {
  if (strcmp(name, "self") == 0) return 1;
  for (word t = QI_SVC(word (*)(word), S_WTNEXT)(0); t; t = QI_SVC(word (*)(word), S_WTNEXT)(t)) {
    word info[11];
    if (QI_SVC(int (*)(word, word *), S_WTINFO)(t, info)) continue;
    if (strlen(name) == info[1] && memcmp(name, (const char *)(uintptr_t)info[0], info[1]) == 0) return t;
  }
  return 0;
}

/* Handlers: up to eight a number, each answering what its statement gave. */
enum { DEPTH = 8 };
static word answers[22][DEPTH];
static int pushed[22];
static word answer_of(word *rec, int k) {
  word n = rec ? rec[0] : 0;
  if (n > 21) return 0x300E;
  logf_line("handler %u: called, code %08X, answers %08X", (unsigned)n, (unsigned)(rec ? rec[3] : 0),
            (unsigned)answers[n][k]);
  return answers[n][k];
}
#define H(k) static word h##k(word *rec) { return answer_of(rec, k); }
H(0) H(1) H(2) H(3) H(4) H(5) H(6) H(7)
static word (*const handlers[DEPTH])(word *) = {h0, h1, h2, h3, h4, h5, h6, h7};

/* A byte written to a pipe after a delay, from a thread of its own. */
struct later { int fd; int ms; };
static void *write_later(void *arg) {
  struct later *l = arg;
  struct timespec ts = {l->ms / 1000, (l->ms % 1000) * 1000000L};
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {}
  ssize_t n = write(l->fd, "q", 1);
  (void)n;
  return NULL;
}
static int start_writer(int fds[2], struct later *l, int ms, pthread_t *th) {
  if (pipe(fds) != 0) return -1;
  l->fd = fds[1];
  l->ms = ms;
  if (pthread_create(th, NULL, write_later, l) != 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  return 0;
}
static void end_writer(int fds[2], pthread_t th) {
  pthread_join(th, NULL);
  close(fds[0]);
  close(fds[1]);
}

/* Set while a split read is blocked; the counters look at it. */
static volatile int split_blocked;

static void do_sleep(char *rest) {
  long ms = strtol(rest, NULL, 0);
  double t0 = now_ms();
  QI_SVC(int (*)(int32_t, word, void *), S_WTTIMER)((int32_t)ms, 0, NULL);
  double took = now_ms() - t0;
  logf_line("sleep %ld: %s", ms, took + 1 >= (double)ms ? "slept" : "woke early");
}

static void do_signal(char *rest) {
  char name[64] = "";
  unsigned n = 0, code = 0;
  if (sscanf(rest, "%63s %u %i", name, &n, (int *)&code) < 2) {
    logf_line("signal: bad statement: %s", rest);
    return;
  }
  word task = task_named(name);
  if (!task) {
    logf_line("signal %s: no such task", name);
    return;
  }
  static word rec[4];
  rec[0] = n, rec[1] = 16, rec[2] = 1, rec[3] = code;
  int rc = QI_SVC(int (*)(word, word, void *, void *), S_WTSIGNL)(task, n, rec, NULL);
  logf_line("signal %u: %08X", n, (unsigned)rc);
}

static void do_handler(char *rest) {
  unsigned n = 0, answer = 0;
  if (sscanf(rest, "%u %i", &n, (int *)&answer) < 2) {
    logf_line("handler: bad statement: %s", rest);
    return;
  }
  int k = n <= 21 ? pushed[n] : 0;
  if (k >= DEPTH) {
    logf_line("handler %u: too many", n);
    return;
  }
  int rc = QI_SVC(int (*)(word, word, void *), S_WTSPUSH)(1, n, (void *)handlers[k]);
  if (rc == 0) answers[n][k] = answer, pushed[n]++;
  logf_line("handler %u: %08X", n, (unsigned)rc);
}

static void do_fdwait(char *rest) {
  char *p = NULL;
  int ms = (int)strtol(rest, &p, 0);
  if (p && *p) {
    /* fdwait MS FD: only the registration of descriptor FD. */
    word ecb[5] = {0};
    int fd = (int)strtol(p, NULL, 0);
    int rc = QI_SVC(int (*)(int, void *, word), S_VTFDREG)(fd, ecb, 1);
    logf_line("fdwait: registered %d for descriptor %d", rc, fd);
    return;
  }
  int fds[2];
  struct later l;
  pthread_t th;
  if (start_writer(fds, &l, ms, &th) != 0) {
    logf_line("fdwait: no pipe");
    return;
  }
  word ecb[5] = {0};
  int rc = QI_SVC(int (*)(int, void *, word), S_VTFDREG)(fds[0], ecb, 1);
  word *list[1] = {ecb};
  int index = 0;
  if (rc == 0) QI_SVC(int (*)(int *, int, int, word **), S_WTGWAIT)(&index, 1, 1, list);
  char c = 0;
  ssize_t n = rc == 0 ? read(fds[0], &c, 1) : -1;
  end_writer(fds, th);
  logf_line("fdwait: registered %d, posted %08X, read %d", rc, (unsigned)ecb[1], (int)n);
}

static void do_split(char *rest) {
  int ms = (int)strtol(rest, NULL, 0);
  int fds[2];
  struct later l;
  pthread_t th;
  if (start_writer(fds, &l, ms, &th) != 0) {
    logf_line("split: no pipe");
    return;
  }
  QI_SVC(int (*)(void), S_WTSPLIT)();
  split_blocked = 1;
  char c = 0;
  ssize_t n = read(fds[0], &c, 1);
  split_blocked = 0;
  QI_SVC(int (*)(void), S_WTJOIN)();
  end_writer(fds, th);
  logf_line("split: read %d", (int)n);
}

/* Yields for MS milliseconds, counting the yields made while a split read
   was blocked. */
static void do_count(char *rest) {
  double end = now_ms() + strtol(rest, NULL, 0);
  long during = 0;
  while (now_ms() < end) {
    QI_SVC(int (*)(void), S_VTDOIT)();
    during += split_blocked;
  }
  logf_line("count: %s", during ? "counted while a split read was blocked" : "no yield met a split read");
}

/* Ends a step of the running task: its statistics for the run environment
   (wttstat, slot 206), the step named NAME or, without one, after the task. */
static void do_stepstat(char *rest) {
  while (*rest == ' ') rest++;
  word *t = (word *)(uintptr_t)qi_gcb[QI_GCB_WTSELF];
  void *reb = t ? (void *)(uintptr_t)t[13] : NULL;
  int rc = QI_SVC(int (*)(word, void *, const char *, word), S_WTTSTAT)(1, reb, *rest ? rest : NULL, 0);
  logf_line("stepstat: %08X", (unsigned)rc);
}

int qx_signals(const char *verb, char *rest) {
  if (strcmp(verb, "sleep") == 0) do_sleep(rest);
  else if (strcmp(verb, "signal") == 0) do_signal(rest);
  else if (strcmp(verb, "handler") == 0) do_handler(rest);
  else if (strcmp(verb, "fdwait") == 0) do_fdwait(rest);
  else if (strcmp(verb, "split") == 0) do_split(rest);
  else if (strcmp(verb, "count") == 0) do_count(rest);
  else if (strcmp(verb, "stepstat") == 0) do_stepstat(rest);
  else if (strcmp(verb, "nth") == 0) {
    /* nth K STATEMENT: the statement, only in the task "QELTASKK". */
    char *p = NULL;
    long k = strtol(rest, &p, 10);
    char me[9], want[9];
    self_name(me);
    snprintf(want, sizeof want, "QELTASK%ld", k);
    if (p && strcmp(me, want) == 0) qx_statement(p);
  } else {
    return 0;
  }
  return 1;
}
