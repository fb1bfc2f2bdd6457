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
//   N: the numeric informat (wzifmn) of decimal fields of at most 15 digits
//      (a decimal point in most), and of 16 to 30 digits, against strtod of
//      the same text (copied to a terminated buffer, as strtod needs).
//   R: packed decimal PD8.0 read back (wzifmpd), against strtod of the same
//      digits as text; R2: the same fields as PD8.2, against strtod of the
//      digits with a point before the last two (both give the same values).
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

void report(const char *what, size_t n, int rounds, Pair p, const char *alt = "snprintf") {
  double ops = (double)n * rounds;
  printf("%-44s ours %7.1f ns/op  %-8s %7.1f ns/op  ratio %.2fx\n", what, p.ours / ops * 1e9, alt,
         p.theirs / ops * 1e9, p.theirs / p.ours);
}

// Decimal fields: digits of the given count, a point at a random place in
// three of four, a minus sign in one of eight; each in a fixed slot of 40
// bytes with its length.
struct Fields {
  std::vector<char> text;
  std::vector<int32_t> len;
};
Fields make_fields(size_t n, int lo, int hi) {
  Fields f;
  f.text.assign(n * 40, 0);
  f.len.resize(n);
  for (size_t i = 0; i < n; ++i) {
    char *p = &f.text[i * 40];
    int k = 0, digits = lo + rand() % (hi - lo + 1);
    int point = rand() % 4 ? rand() % (digits + 1) : -1;
    if (rand() % 8 == 0) p[k++] = '-';
    for (int j = 0; j < digits; ++j) {
      if (j == point) p[k++] = '.';
      p[k++] = (char)('0' + (j == 0 ? 1 + rand() % 9 : rand() % 10));
    }
    f.len[i] = k;
  }
  return f;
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
  printf("ratio = glibc / ours (above 1: ours is faster); each row has one baseline, glibc's\n"
         "snprintf or strtod, which is therefore the best baseline measured\n");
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

  double r = 0;
  for (int pass = 0; pass < 2; ++pass) {
    Fields fl = pass == 0 ? make_fields(n, 1, 15) : make_fields(n, 16, 30);
    Pair a = interleaved(
        rounds,
        [&] {
          for (size_t i = 0; i < n; ++i) {
            VZ_CONV cb{fl.len[i], 0, &fl.text[i * 40], fl.len[i], &r, 0, 0};
            g_sink = wzifmn(&cb);
          }
        },
        [&] {
          for (size_t i = 0; i < n; ++i) {
            char t[41];
            memcpy(t, &fl.text[i * 40], (size_t)fl.len[i]);
            t[fl.len[i]] = 0;
            r = strtod(t, nullptr);
            g_sink = (int32_t)fl.len[i];
          }
        });
    report(pass == 0 ? "N: wzifmn vs strtod (fields of 1-15 digits)" : "N: wzifmn vs strtod (fields of 16-30 digits)",
           n, rounds, a, "strtod");
  }

  // Packed fields of the P workload and the same digits as text.
  std::vector<uint8_t> pd(n * 8);
  std::vector<char> pt(n * 16);
  for (size_t i = 0; i < n; ++i) {
    VZ_CONV cb{8, 0, &px[i], 0, &pd[i * 8], 8, 0};
    wzfmpd(&cb);
    int32_t k = wzfmif(px[i], &pt[i * 16]);
    pt[i * 16 + k] = 0;
  }
  Pair b = interleaved(
      rounds,
      [&] {
        for (size_t i = 0; i < n; ++i) {
          VZ_CONV cb{8, 0, &pd[i * 8], 8, &r, 0, 0};
          g_sink = wzifmpd(&cb);
        }
      },
      [&] {
        for (size_t i = 0; i < n; ++i) {
          r = strtod(&pt[i * 16], nullptr);
          g_sink = 0;
        }
      });
  report("R: wzifmpd PD8.0 vs strtod of the digits", n, rounds, b, "strtod");

  // The same packed fields read as PD8.2, against strtod of the same digits
  // with the point before the last two (at least one digit before it).
  std::vector<char> pt2(n * 16);
  for (size_t i = 0; i < n; ++i) {
    const char *s = &pt[i * 16];
    char *t = &pt2[i * 16];
    int32_t k = (int32_t)strlen(s), z = k < 3 ? 3 - k : 0, m = 0;
    for (int32_t j = 0; j < z; ++j) t[m++] = '0';
    for (int32_t j = 0; j < k; ++j) {
      if (m == k + z - 2) t[m++] = '.';
      t[m++] = s[j];
    }
    t[m] = 0;
  }
  // Both sides must read the same values.
  for (size_t i = 0; i < n; ++i) {
    double x;
    VZ_CONV cb{8, 2, &pd[i * 8], 8, &x, 0, 0};
    if (wzifmpd(&cb) != 0 || vz_bits(x) != vz_bits(strtod(&pt2[i * 16], nullptr))) {
      printf("R2: field %zu reads differently from \"%s\"\n", i, &pt2[i * 16]);
      return 1;
    }
  }
  Pair b2 = interleaved(
      rounds,
      [&] {
        for (size_t i = 0; i < n; ++i) {
          VZ_CONV cb{8, 2, &pd[i * 8], 8, &r, 0, 0};
          g_sink = wzifmpd(&cb);
        }
      },
      [&] {
        for (size_t i = 0; i < n; ++i) {
          r = strtod(&pt2[i * 16], nullptr);
          g_sink = 0;
        }
      });
  report("R2: wzifmpd PD8.2 vs strtod of the digits", n, rounds, b2, "strtod");
  fedisableexcept(FE_ALL_EXCEPT);
  return 0;
}
