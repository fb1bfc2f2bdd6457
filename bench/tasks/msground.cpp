// A message round trip between two tasks through the message queues: 64
// bytes each way with whsend and a waiting whrecv, and a synchronous send
// (reply requested, wait) answered by whsync; in each vehicle, against a
// pipe round trip (64 bytes each way) and a POSIX message-queue round trip
// (mq_send/mq_receive, 64 bytes each way) between two threads. Every
// configuration runs pinned to one CPU and unpinned; the runs of one
// configuration take turns five times and the best run of each counts.
#include <fcntl.h>
#include <mqueue.h>
#include <sched.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include "world.h"

using clk = std::chrono::steady_clock;
static const int ROUNDS = 20000;
enum { LEN = 64 };

static double since(clk::time_point t0) { return std::chrono::duration<double>(clk::now() - t0).count(); }

// ---- Pipe round trip between two threads ----
static double pipes() {
  int a[2], b[2];
  if (pipe(a) || pipe(b)) return -1;
  std::thread other([&] {
    char buf[LEN];
    for (int i = 0; i < ROUNDS; i++) {
      if (read(a[0], buf, LEN) != LEN || write(b[1], buf, LEN) != LEN) _exit(1);
    }
  });
  char buf[LEN] = {1};
  auto t0 = clk::now();
  for (int i = 0; i < ROUNDS; i++)
    if (write(a[1], buf, LEN) != LEN || read(b[0], buf, LEN) != LEN) _exit(1);
  double s = since(t0);
  other.join();
  close(a[0]), close(a[1]), close(b[0]), close(b[1]);
  return s;
}

// ---- POSIX message-queue round trip between two threads ----
static double posix_mq() {
  char n1[64], n2[64];
  snprintf(n1, sizeof n1, "/qelbench-%d-a", (int)getpid());
  snprintf(n2, sizeof n2, "/qelbench-%d-b", (int)getpid());
  mq_attr at{};
  at.mq_maxmsg = 4;
  at.mq_msgsize = LEN;
  mqd_t qa = mq_open(n1, O_RDWR | O_CREAT | O_EXCL, 0600, &at);
  mqd_t qb = qa == (mqd_t)-1 ? (mqd_t)-1 : mq_open(n2, O_RDWR | O_CREAT | O_EXCL, 0600, &at);
  if (qa != (mqd_t)-1) mq_unlink(n1);
  if (qb != (mqd_t)-1) mq_unlink(n2);
  if (qa == (mqd_t)-1 || qb == (mqd_t)-1) {
    if (qa != (mqd_t)-1) mq_close(qa);
    return -1;
  }
  std::thread other([&] {
    char buf[LEN];
    for (int i = 0; i < ROUNDS; i++) {
      if (mq_receive(qa, buf, LEN, nullptr) != LEN || mq_send(qb, buf, LEN, 0)) _exit(1);
    }
  });
  char buf[LEN] = {1};
  auto t0 = clk::now();
  for (int i = 0; i < ROUNDS; i++)
    if (mq_send(qa, buf, LEN, 0) || mq_receive(qb, buf, LEN, nullptr) != LEN) _exit(1);
  double s = since(t0);
  other.join();
  mq_close(qa);
  mq_close(qb);
  return s;
}

// ---- Two tasks ----
// sync = false: A sends 64 bytes on queue 1 and waits for 64 bytes on queue
// 2; B waits on queue 1 and answers on queue 2. sync = true: A sends 64
// bytes asking for a reply and waits until B, which waits on the queue,
// answers with whsync.
static double tasks(int mode, bool sync) {
  world::boot(mode);
  whinit();
  static word q1, q2, s1, r1, s2, r2;
  static bool synced;
  static double secs;
  synced = sync;
  whcreat(0, &q1, 0, 0, 1, 0);
  whcreat(0, &q2, 0, 0, 1, 0);
  whopen(q1, &s1, WHO_SEND, 1);
  whopen(q1, &r1, WHO_RECV, 1);
  whopen(q2, &s2, WHO_SEND, 1);
  whopen(q2, &r2, WHO_RECV, 1);
  world::Task a, b;
  world::spawn(b, "B", 5, [] {
    char buf[LEN];
    for (int i = 0; i < ROUNDS; i++) {
      WHDESC d = {0, buf, LEN, 0, 0};
      if (whrecv(r1, &d, WHF_WAIT, nullptr)) _exit(2);
      if (synced) {
        whsync(r1, d.reply, 0);
      } else {
        WHDESC o = {0, buf, LEN, 0, 0};
        if (whsend(s2, &o, 0, nullptr)) _exit(2);
      }
    }
  });
  world::spawn(a, "A", 5, [] {
    char buf[LEN] = {1};
    auto t0 = clk::now();
    for (int i = 0; i < ROUNDS; i++) {
      if (synced) {
        WHDESC d = {0, buf, LEN, WHD_REPLY, 0};
        if (whsend(s1, &d, WHF_WAIT, nullptr)) _exit(3);
      } else {
        WHDESC d = {0, buf, LEN, 0, 0};
        if (whsend(s1, &d, 0, nullptr)) _exit(3);
        WHDESC in = {0, buf, LEN, 0, 0};
        if (whrecv(r2, &in, WHF_WAIT, nullptr)) _exit(3);
      }
    }
    secs = since(t0);
  });
  world::join({&a, &b});
  whterm();
  world::shutdown();
  return secs;
}

struct Figures { double pipe, mq, ctx, ctxsync, thr, thrsync; };

static Figures measure() {
  Figures f{1e9, 1e9, 1e9, 1e9, 1e9, 1e9};
  auto best = [](double &slot, double v) { if (v >= 0) slot = std::min(slot, v); };
  pipes(), posix_mq(), tasks(WT_MODE_CONTEXTS, false), tasks(WT_MODE_THREADS, false);  // warm-up
  for (int i = 0; i < 5; i++) {
    best(f.pipe, pipes());
    best(f.mq, posix_mq());
    best(f.ctx, tasks(WT_MODE_CONTEXTS, false));
    best(f.ctxsync, tasks(WT_MODE_CONTEXTS, true));
    best(f.thr, tasks(WT_MODE_THREADS, false));
    best(f.thrsync, tasks(WT_MODE_THREADS, true));
  }
  return f;
}

static void print(const char *config, const Figures &f) {
  auto us = [](double s) { return s / ROUNDS * 1e6; };
  bool mq = f.mq < 1e8;
  double base = mq ? std::min(f.pipe, f.mq) : f.pipe;
  const char *bname = !mq || f.pipe <= f.mq ? "pipe" : "POSIX message queue";
  printf("%s:\n", config);
  printf("  pipe between two threads          %7.2f us/round\n", us(f.pipe));
  if (mq) printf("  POSIX message queue, two threads  %7.2f us/round\n", us(f.mq));
  else printf("  POSIX message queue, two threads  unavailable on this host\n");
  struct { const char *name; double v; } rows[] = {
      {"user contexts, whsend + whrecv   ", f.ctx}, {"user contexts, sync send + whsync", f.ctxsync},
      {"threads,       whsend + whrecv   ", f.thr}, {"threads,       sync send + whsync", f.thrsync}};
  for (auto &r : rows)
    printf("  %s %7.2f us/round, ratio %.2f to the best baseline (%s)%s\n", r.name, us(r.v), r.v / base,
           bname, r.v < f.pipe && (!mq || r.v < f.mq) ? "" : "  [goal not met]");
}

int main() {
  cpu_set_t all, one;
  sched_getaffinity(0, sizeof all, &all);
  CPU_ZERO(&one);
  int cpu = sched_getcpu();
  CPU_SET(cpu < 0 ? 0 : cpu, &one);
  printf("workload: a round trip of two parties, %d rounds: 64 bytes each way (tasks: whsend and a waiting "
         "whrecv on two queues; or a synchronous send of 64 bytes with a reply requested, answered by "
         "whsync with a code); threads: a pipe pair or a POSIX message-queue pair, 64 bytes each way; "
         "warm-up, then best of 5 interleaved runs, pinned to one CPU and unpinned\n",
         ROUNDS);
  sched_setaffinity(0, sizeof one, &one);
  Figures pinned = measure();
  sched_setaffinity(0, sizeof all, &all);
  Figures free_ = measure();
  print("pinned to one CPU", pinned);
  print("unpinned", free_);
  printf("ratio = task round trip / best baseline of its configuration (below 1: the tasks are faster); goal: "
         "below both baselines in each vehicle\n");
  return 0;
}
