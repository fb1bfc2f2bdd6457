// Two tasks hand the run token back and forth through wtgpost and wtgwait,
// in user-context mode against a bare swapcontext ping-pong and in thread
// mode against a bare mutex and condition-variable ping-pong between two
// threads. Each pair is measured in the same run; the ratio is printed.
#include <pthread.h>
#include <stdint.h>
#include <ucontext.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include "world.h"

using clk = std::chrono::steady_clock;
static const int ROUNDS = 200000;

// ---- Bare swapcontext ----
static ucontext_t uc_main, uc_a, uc_b;
static int uc_left;
static void uc_body_a() {
  while (uc_left > 0) swapcontext(&uc_a, &uc_b);
  swapcontext(&uc_a, &uc_main);
}
static void uc_body_b() {
  for (;;) {
    uc_left--;
    swapcontext(&uc_b, &uc_a);
  }
}
static double bare_contexts() {
  static char sa[65536], sb[65536];
  getcontext(&uc_a);
  uc_a.uc_stack = {sa, 0, sizeof sa};
  makecontext(&uc_a, uc_body_a, 0);
  getcontext(&uc_b);
  uc_b.uc_stack = {sb, 0, sizeof sb};
  makecontext(&uc_b, uc_body_b, 0);
  uc_left = ROUNDS;
  auto t0 = clk::now();
  swapcontext(&uc_main, &uc_a);
  return std::chrono::duration<double>(clk::now() - t0).count();
}

// ---- Bare register switch ----
// The least a switch between two stacks can do: the callee-saved registers
// pushed, the stack pointer saved and the other one loaded; nothing of the
// floating-point state, nothing of the signal mask. The bench's own routine.
extern "C" void bench_regswap(void **save, void *to);
asm(".text\n"
    ".type bench_regswap, @function\n"
    "bench_regswap:\n"
    "  movl 4(%esp), %eax\n"
    "  movl 8(%esp), %edx\n"
    "  pushl %ebp\n  pushl %ebx\n  pushl %esi\n  pushl %edi\n"
    "  movl %esp, (%eax)\n"
    "  movl %edx, %esp\n"
    "  popl %edi\n  popl %esi\n  popl %ebx\n  popl %ebp\n"
    "  ret\n"
    ".size bench_regswap, .-bench_regswap\n");
static void *rs_main, *rs_a, *rs_b;
static int rs_left;
// A new stack's first frame: four register words, then the entry as the
// return address, then a dead return address for the entry itself.
static void *rs_frame(char *stack, size_t size, void (*entry)()) {
  void **top = (void **)(((uintptr_t)(stack + size)) & ~(uintptr_t)15) - 6;
  top[0] = top[1] = top[2] = top[3] = nullptr;
  top[4] = (void *)entry;
  top[5] = nullptr;
  return top;
}
static void rs_body_a() {
  while (rs_left > 0) bench_regswap(&rs_a, rs_b);
  bench_regswap(&rs_a, rs_main);
}
static void rs_body_b() {
  for (;;) {
    rs_left--;
    bench_regswap(&rs_b, rs_a);
  }
}
static double bare_registers() {
  static char sa[65536], sb[65536];
  rs_a = rs_frame(sa, sizeof sa, rs_body_a);
  rs_b = rs_frame(sb, sizeof sb, rs_body_b);
  rs_left = ROUNDS;
  auto t0 = clk::now();
  bench_regswap(&rs_main, rs_a);
  return std::chrono::duration<double>(clk::now() - t0).count();
}

// ---- Bare mutex and condition variables ----
// Each side hands over as the task manager does: the turn is set under the
// mutex, the mutex released, then the other side signalled. The second
// thread is made and waiting before the clock starts.
static double bare_threads() {
  pthread_mutex_t m = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t ca = PTHREAD_COND_INITIALIZER, cb = PTHREAD_COND_INITIALIZER;
  int turn = -1;  // -1: B not started, 0: A runs, 1: B runs
  std::thread b([&] {
    pthread_mutex_lock(&m);
    turn = 0;
    pthread_mutex_unlock(&m);
    pthread_cond_signal(&ca);
    for (int i = 0; i < ROUNDS; i++) {
      pthread_mutex_lock(&m);
      while (turn != 1) pthread_cond_wait(&cb, &m);
      turn = 0;
      pthread_mutex_unlock(&m);
      pthread_cond_signal(&ca);
    }
  });
  pthread_mutex_lock(&m);
  while (turn != 0) pthread_cond_wait(&ca, &m);
  pthread_mutex_unlock(&m);
  auto t0 = clk::now();
  for (int i = 0; i < ROUNDS; i++) {
    pthread_mutex_lock(&m);
    turn = 1;
    pthread_mutex_unlock(&m);
    pthread_cond_signal(&cb);
    pthread_mutex_lock(&m);
    while (turn != 0) pthread_cond_wait(&ca, &m);
    pthread_mutex_unlock(&m);
  }
  double secs = std::chrono::duration<double>(clk::now() - t0).count();
  b.join();
  return secs;
}

// ---- The task manager ----
static WTECB ea, eb;
static double tasks(int mode) {
  world::boot(mode);
  memset(&ea, 0, sizeof ea);
  memset(&eb, 0, sizeof eb);
  world::Task a, b;
  double secs = 0;
  world::spawn(b, "PONG", 5, [] {
    WTECB *l[1] = {&eb};
    for (int i = 0; i < ROUNDS; i++) {
      wtgwait(nullptr, 1, 1, l);
      wtgclr(&eb);
      wtgpost(&ea, 0);
    }
  });
  world::spawn(a, "PING", 5, [&secs] {
    WTECB *l[1] = {&ea};
    auto t0 = clk::now();
    for (int i = 0; i < ROUNDS; i++) {
      wtgpost(&eb, 0);
      wtgwait(nullptr, 1, 1, l);
      wtgclr(&ea);
    }
    secs = std::chrono::duration<double>(clk::now() - t0).count();
  });
  world::join({&a, &b});
  world::shutdown();
  return secs;
}

// One untimed warm-up run of each, then five rounds in which the four runs
// take turns; the best run of each counts, so that a busy machine does not
// decide the ratio. Each mode has one baseline, which is the best measured.
// An argument "contexts" or "threads" runs that mode only.
int main(int argc, char **argv) {
  bool uc = argc < 2 || !strcmp(argv[1], "contexts"), th = argc < 2 || !strcmp(argv[1], "threads");
  if (uc) {
    bare_registers();
    bare_contexts();
    tasks(WT_MODE_CONTEXTS);
  }
  if (th) {
    bare_threads();
    tasks(WT_MODE_THREADS);
  }
  double br = 1e9, bc = 1e9, tc = 1e9, bt = 1e9, tt = 1e9;
  for (int i = 0; i < 5; i++) {
    if (uc) {
      br = std::min(br, bare_registers());
      bc = std::min(bc, bare_contexts());
      tc = std::min(tc, tasks(WT_MODE_CONTEXTS));
    }
    if (th) {
      bt = std::min(bt, bare_threads());
      tt = std::min(tt, tasks(WT_MODE_THREADS));
    }
  }
  printf("workload: ping-pong of two tasks, %d rounds (two hand-overs each); warm-up, then best of 5 interleaved runs\n",
         ROUNDS);
  if (uc) {
    printf("user contexts: register switch %8.1f ns/round, bare swapcontext %8.1f ns/round,"
           " task manager %8.1f ns/round\n",
           br / ROUNDS * 1e9, bc / ROUNDS * 1e9, tc / ROUNDS * 1e9);
    printf("               ratio to the register switch %.2f (goal: at most 10), to swapcontext %.2f"
           " (best baseline: the register switch)\n",
           tc / br, tc / bc);
  }
  if (th)
    printf("threads:       bare condvars    %8.1f ns/round, task manager %8.1f ns/round, ratio %.2f"
           " (best baseline: condvars signalled after unlocking, the only one; goal: at most 1.00)\n",
           bt / ROUNDS * 1e9, tt / ROUNDS * 1e9, tt / bt);
  printf("ratio = task manager / baseline (below 1: the task manager is faster)\n");
  return 0;
}
