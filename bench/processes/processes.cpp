// Child processes: hzexec of "/bin/true" without a shell, waited for with
// hzwait (mode 1: the SIGCHLD routine wakes the event task, whose reaping
// pass posts the wait), against posix_spawn of the same program with
// waitpid; and wzoscmd of "true" (the shell with "-c", through
// ht_waitforpid and hzwait) against posix_spawn of "/bin/sh -c true" with
// waitpid. The system's side runs on MAIN of a task world (user contexts);
// both sides run the same programs. 7 rounds, interleaved, each after an
// untimed warm-up pass; the median counts.
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <algorithm>
#include <vector>
#include "world.h"
#include "util.h"

extern char **environ;

namespace {

const int N = 200;     // children a timed pass
const int WARM = 20;   // children an untimed pass
const int ROUNDS = 7;

double now_us() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return ts.tv_sec * 1e6 + ts.tv_nsec / 1e3;
}

void on_child(int s) { htsigcld(s); }

void sys_exec(int n) {
  for (int i = 0; i < n; i++) {
    int32_t pid = 0, raw = 0;
    if (hzexec(nullptr, "/bin/true", -1, 0, nullptr, 0, 0, nullptr, &pid, nullptr, nullptr, nullptr, nullptr) ||
        hzwait(&pid, 1, &raw) || raw != 0) {
      fprintf(stderr, "hzexec/hzwait failed\n");
      exit(1);
    }
  }
}

void spawn_wait(const char *path, char *const argv[], int n) {
  for (int i = 0; i < n; i++) {
    pid_t pid;
    if (posix_spawn(&pid, path, nullptr, nullptr, argv, environ) != 0) {
      fprintf(stderr, "posix_spawn failed\n");
      exit(1);
    }
    int st = 0;
    while (waitpid(pid, &st, 0) < 0) {}
    if (st != 0) exit(1);
  }
}

void bare_true(int n) {
  char *argv[] = {(char *)"/bin/true", nullptr};
  spawn_wait("/bin/true", argv, n);
}

void sys_oscmd(int n) {
  for (int i = 0; i < n; i++) {
    int32_t status = -1;
    if (wzoscmd("true", 4, &status) || status != 0) {
      fprintf(stderr, "wzoscmd failed\n");
      exit(1);
    }
  }
}

void bare_shell(int n) {
  char *argv[] = {(char *)"/bin/sh", (char *)"-c", (char *)"true", nullptr};
  spawn_wait("/bin/sh", argv, n);
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Pair {
  const char *name;
  void (*sys)(int);
  void (*bare)(int);
  std::vector<double> s, b;
};

}  // namespace

int main() {
  setenv("SHELL", "/bin/sh", 1);
  world::boot(WT_MODE_CONTEXTS);
  struct sigaction a {};
  a.sa_handler = on_child;
  a.sa_flags = SA_RESTART | SA_NOCLDSTOP;
  sigemptyset(&a.sa_mask);
  sigaction(SIGCHLD, &a, nullptr);
  Pair pairs[] = {{"hzexec /bin/true + hzwait  vs posix_spawn + waitpid", sys_exec, bare_true, {}, {}},
                  {"wzoscmd true              vs posix_spawn sh -c true", sys_oscmd, bare_shell, {}, {}}};
  printf("workload: %d children a pass, %d rounds interleaved after a %d-child warm-up each\n", N, ROUNDS, WARM);
  for (int r = 0; r < ROUNDS; r++) {
    for (Pair &p : pairs) {
      // Alternate which side goes first.
      for (int k = 0; k < 2; k++) {
        bool sys = (k == 0) == (r % 2 == 0);
        void (*f)(int) = sys ? p.sys : p.bare;
        f(WARM);
        double t0 = now_us();
        f(N);
        double us = (now_us() - t0) / N;
        (sys ? p.s : p.b).push_back(us);
      }
    }
  }
  for (Pair &p : pairs) {
    double s = median(p.s), b = median(p.b);
    printf("%s: %.1f us against %.1f us a child, ratio %.2f\n", p.name, s, b, s / b);
  }
  world::shutdown();
  return 0;
}
