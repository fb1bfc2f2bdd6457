// Number formats against glibc snprintf, one run, traps unmasked as in
// production (invalid, division by zero and overflow), the overflow guard of
// GCB word 16 in a global control block of the benchmark's own and the
// floating-point signal on the system's handler.
//
// Workloads, each on the same values for both sides:
//   F: the digits of a value with d decimals (d 1 to 6, values below 10^7):
//      wzfmif for the integer part and wzfmff for d fraction digits, against
//      snprintf("%.*f", d, x). (wzfmff truncates, printf rounds: the digits
//      written are the same count.)
//   P: packed decimal PD8.0 of integers below 10^12 (wzfmpd), against
//      snprintf("%.0f") of the same value.
// Rounds are interleaved after a warm-up (ours, theirs, theirs, ours, ...);
// the figure of each side is its total time over all rounds.
#include <chrono>
#include <fenv.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <vector>
#include "util.h"
#include "supervisor.h"
#include "tasks.h"

namespace {

volatile int32_t g_sink;
word g_gcb[GCB_WORDS];

template <class Fn> double seconds(Fn f) {
  auto t0 = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

struct Pair { double ours = 0, theirs = 0; };

template <class A, class B> Pair interleaved(int rounds, A ours, B theirs) {
  ours();
  theirs();  // warm-up
  Pair p;
  for (int r = 0; r < rounds; ++r) {
    if (r & 1) {
      p.theirs += seconds(theirs);
      p.ours += seconds(ours);
    } else {
      p.ours += seconds(ours);
      p.theirs += seconds(theirs);
    }
  }
  return p;
}

void report(const char *what, size_t n, int rounds, Pair p) {
  double ops = (double)n * rounds;
  printf("%-44s ours %7.1f ns/op  snprintf %7.1f ns/op  ratio %.2fx\n", what, p.ours / ops * 1e9,
         p.theirs / ops * 1e9, p.theirs / p.ours);
}

}  // namespace

int main(int argc, char **argv) {
  size_t n = argc > 1 ? (size_t)atol(argv[1]) : 200000;
  int rounds = 10;
  v_global_gcb_anchor = g_gcb;
  g_gcb[GCB_POW10] = qw(vvzpow10);
  struct sigaction act {};
  act.sa_sigaction = htctmth;
  act.sa_flags = SA_SIGINFO;
  sigaction(SIGFPE, &act, nullptr);
  bkzfloat();

  srand(7);
  std::vector<double> fx(n);
  std::vector<int> fd(n);
  std::vector<double> px(n);
  for (size_t i = 0; i < n; ++i) {
    fd[i] = 1 + rand() % 6;
    fx[i] = (double)(rand() % 10000000) + (double)rand() / RAND_MAX;
    px[i] = (double)((uint64_t)rand() * (uint64_t)rand() % 1000000000000ull);
  }
  printf("workload: %zu values a round, %d rounds, traps on (invalid, zero divide, overflow)\n", n, rounds);
  char buf[400];

  Pair f = interleaved(
      rounds,
      [&] {
        for (size_t i = 0; i < n; ++i) {
          int32_t k = wzfmif(fx[i], buf);
          buf[k] = '.';
          int32_t sig;
          wzfmff(fx[i], fd[i], &sig, buf + k + 1);
          g_sink = k + sig;
        }
      },
      [&] {
        for (size_t i = 0; i < n; ++i) g_sink = snprintf(buf, sizeof buf, "%.*f", fd[i], fx[i]);
      });
  report("F: wzfmif + wzfmff vs %.*f (d 1-6, < 1e7)", n, rounds, f);

  Pair p = interleaved(
      rounds,
      [&] {
        for (size_t i = 0; i < n; ++i) {
          VZ_CONV cb{8, 0, &px[i], 0, buf, 8, 0};
          g_sink = wzfmpd(&cb);
        }
      },
      [&] {
        for (size_t i = 0; i < n; ++i) g_sink = snprintf(buf, sizeof buf, "%.0f", px[i]);
      });
  report("P: wzfmpd PD8.0 vs %.0f (integers < 1e12)", n, rounds, p);

  Pair q = interleaved(
      rounds,
      [&] {
        for (size_t i = 0; i < n; ++i) {
          VZ_CONV cb{8, 2, &fx[i], 0, buf, 8, 0};
          g_sink = wzfmpd(&cb);
        }
      },
      [&] {
        for (size_t i = 0; i < n; ++i) g_sink = snprintf(buf, sizeof buf, "%.0f", fx[i] * 100.0);
      });
  report("P2: wzfmpd PD8.2 (guarded scaling) vs %.0f", n, rounds, q);
  fedisableexcept(FE_ALL_EXCEPT);
  return 0;
}
