// A descriptor round trip: two tasks over two pipes, each waiting for its
// pipe through the descriptor registry (vtfdreg) and wtgwait, against the
// same round trip between two threads blocked in read and against one
// thread that drives both pipes through a poll loop. Each round: a byte
// written to the first pipe is read on the other side, which answers with a
// byte on the second pipe.
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <thread>
#include "world.h"

using clk = std::chrono::steady_clock;
static const int ROUNDS = 50000;

static void pipes(int p[2][2]) {
  for (int i = 0; i < 2; i++)
    if (pipe(p[i]) != 0) { perror("pipe"); _exit(1); }
}
static void close_pipes(int p[2][2]) {
  for (int i = 0; i < 2; i++) close(p[i][0]), close(p[i][1]);
}
static void put(int fd) { if (write(fd, "x", 1) != 1) _exit(1); }
static void get(int fd) { char c; if (read(fd, &c, 1) != 1) _exit(1); }

// ---- Two threads blocked in read ----
static double bare_threads() {
  int p[2][2];
  pipes(p);
  std::thread b([&] {
    for (int i = 0; i < ROUNDS; i++) {
      get(p[0][0]);
      put(p[1][1]);
    }
  });
  auto t0 = clk::now();
  for (int i = 0; i < ROUNDS; i++) {
    put(p[0][1]);
    get(p[1][0]);
  }
  double s = std::chrono::duration<double>(clk::now() - t0).count();
  b.join();
  close_pipes(p);
  return s;
}

// ---- One thread, a poll loop over both pipes ----
static double poll_loop() {
  int p[2][2];
  pipes(p);
  auto t0 = clk::now();
  for (int i = 0; i < ROUNDS; i++) {
    put(p[0][1]);
    pollfd a = {p[0][0], POLLIN, 0};
    while (poll(&a, 1, -1) != 1) {}
    get(p[0][0]);
    put(p[1][1]);
    pollfd b = {p[1][0], POLLIN, 0};
    while (poll(&b, 1, -1) != 1) {}
    get(p[1][0]);
  }
  double s = std::chrono::duration<double>(clk::now() - t0).count();
  close_pipes(p);
  return s;
}

// ---- Two tasks through the descriptor registry ----
static int tp[2][2];
static void wait_readable(int fd) {
  WTECB e{};
  if (vtfdreg(fd, &e, WTFD_READ) != 0) _exit(1);
  WTECB *l[1] = {&e};
  wtgwait(nullptr, 1, 1, l);
}
static double tasks(int mode) {
  world::boot(mode);
  vt_tgcb()->fdextra = 0;
  pipes(tp);
  world::Task a, b;
  double secs = 0;
  world::spawn(b, "PONG", 5, [] {
    for (int i = 0; i < ROUNDS; i++) {
      wait_readable(tp[0][0]);
      get(tp[0][0]);
      put(tp[1][1]);
    }
  });
  world::spawn(a, "PING", 5, [&secs] {
    auto t0 = clk::now();
    for (int i = 0; i < ROUNDS; i++) {
      put(tp[0][1]);
      wait_readable(tp[1][0]);
      get(tp[1][0]);
    }
    secs = std::chrono::duration<double>(clk::now() - t0).count();
  });
  world::join({&a, &b});
  world::shutdown();
  close_pipes(tp);
  return secs;
}

// A warm-up run of each, then five interleaved rounds; the best run of each
// counts.
int main() {
  bare_threads();
  poll_loop();
  tasks(WT_MODE_CONTEXTS);
  tasks(WT_MODE_THREADS);
  double bt = 1e9, pl = 1e9, tc = 1e9, tt = 1e9;
  for (int i = 0; i < 5; i++) {
    bt = std::min(bt, bare_threads());
    tc = std::min(tc, tasks(WT_MODE_CONTEXTS));
    pl = std::min(pl, poll_loop());
    tt = std::min(tt, tasks(WT_MODE_THREADS));
  }
  double best = std::min(bt, pl);
  auto ns = [](double s) { return s / ROUNDS * 1e9; };
  printf("workload: descriptor round trip over two pipes, %d rounds (two writes, two reads, two waits each);"
         " warm-up, then best of 5 interleaved runs\n", ROUNDS);
  printf("baselines: two threads blocked in read %8.1f ns/round, one-thread poll loop %8.1f ns/round\n",
         ns(bt), ns(pl));
  printf("user contexts: tasks through vtfdreg/wtgwait %8.1f ns/round, ratio %.2f to the two threads, %.2f to the"
         " poll loop\n", ns(tc), tc / bt, tc / pl);
  printf("threads:       tasks through vtfdreg/wtgwait %8.1f ns/round, ratio %.2f to the two threads, %.2f to the"
         " poll loop\n", ns(tt), tt / bt, tt / pl);
  printf("best baseline: %s; ratio = tasks / baseline (below 1: the tasks are faster); goal: user contexts at or"
         " below the two threads\n", pl < bt ? "the poll loop" : "the two threads");
  (void)best;
  return 0;
}
