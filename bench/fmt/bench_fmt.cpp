// fmt against snprintf: the same log lines into 512-byte buffers, each
// formatter with its own format string, measured in the same run. Each line
// is warmed up on both sides, then timed in interleaved rounds whose order
// alternates (fmt first in even rounds, snprintf first in odd ones); the
// figure of each side is its total over all rounds.
#include <chrono>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include "options.h"

namespace {

volatile int32_t g_sink;

template <class Fn> double seconds(Fn f, int n) {
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < n; i++) f(i);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

enum Kind { NOTE, FATAL, FREE };
struct Line { Kind kind; const char *label, *ours, *theirs; };
const Line kLines[] = {
    {NOTE, "note with one insert", "%3zLibref %s was successfully assigned as follows: ",
     "NOTE: Libref %s was successfully assigned as follows: "},
    {FATAL, "fatal line, hexadecimal and two texts",
     "%nFATAL ERROR: WRCODE=%08lx, MODULE='%s': %s%n", "\nFATAL ERROR: WRCODE=%08lx, MODULE='%s': %s\n"},
    {FREE, "report line, three numbers", "    Free:  %d bytes in %d drops (average size %d)",
     "    Free:  %u bytes in %u drops (average size %u)"},
};

}  // namespace

int main(int argc, char **argv) {
  int n = argc > 1 ? atoi(argv[1]) : 200000;
  const int rounds = 10;
  char buf[512];
  const char *name = "WORK";
  const char *text = "NO MEMORY FOR FCB POOL";
  printf("workload: %d lines of each kind x %d interleaved rounds after a warm-up, 512-byte buffer;\n"
         "ratio = fmt / snprintf (below 1: fmt is faster); the baseline is glibc snprintf, the only one\n",
         n, rounds);
  for (const Line &l : kLines) {
    int32_t ol = (int32_t)strlen(l.ours);
    auto ours = [&](int i) {
      word args[3];
      if (l.kind == NOTE) {
        args[0] = (word)(uintptr_t)name;
      } else if (l.kind == FATAL) {
        args[0] = 0x80000805u;
        args[1] = (word)(uintptr_t)name;
        args[2] = (word)(uintptr_t)text;
      } else {
        args[0] = (word)i;
        args[1] = 17;
        args[2] = (word)i / 17;
      }
      g_sink = fmt(buf, 511, l.ours, ol, args);
    };
    auto theirs = [&](int i) {
      if (l.kind == FATAL)
        g_sink = snprintf(buf, 512, l.theirs, 0x80000805ul, name, text);
      else if (l.kind == FREE)
        g_sink = snprintf(buf, 512, l.theirs, (unsigned)i, 17u, (unsigned)i / 17);
      else
        g_sink = snprintf(buf, 512, l.theirs, name);
    };
    seconds(ours, n);
    seconds(theirs, n);
    double a = 0, b = 0;
    for (int r = 0; r < rounds; r++) {
      if (r & 1) {
        b += seconds(theirs, n);
        a += seconds(ours, n);
      } else {
        a += seconds(ours, n);
        b += seconds(theirs, n);
      }
    }
    double ops = (double)n * rounds;
    printf("%-40s fmt %7.1f ns  snprintf %7.1f ns  ratio %.2f\n", l.label, a * 1e9 / ops,
           b * 1e9 / ops, a / b);
  }
  return 0;
}
