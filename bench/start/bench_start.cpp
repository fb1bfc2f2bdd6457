// Start-up of a batch run: the executable started on a program file and run
// to its end, against a process that only loads one shared library (the
// kernel library the system loads too) and ends. Two workloads: S1 an empty
// program file (start-up and shutdown only), S2 the sample job of the
// project's README. Each run is a process of its own (posix_spawn, output to
// /dev/null, waitpid); after a warm-up run of each, 7 rounds in which every
// workload runs 20 times in turn; the median round counts. The system calls
// of one run of each are counted by tracing it (every thread), with the
// name-service socket connections among them.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ptrace.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <map>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct workload {
  const char *name;
  std::vector<std::string> argv;
  std::vector<std::string> env;
};

std::vector<char *> cstrs(std::vector<std::string> &v) {
  std::vector<char *> p;
  for (auto &s : v) p.push_back(&s[0]);
  p.push_back(nullptr);
  return p;
}

int run_once(workload &w) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  auto av = cstrs(w.argv);
  auto ev = cstrs(w.env);
  pid_t pid;
  int rc = posix_spawn(&pid, av[0], &fa, nullptr, av.data(), ev.data());
  posix_spawn_file_actions_destroy(&fa);
  if (rc != 0) return -1;
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
}

double now_us() {
  return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

struct calls {
  long total = 0, nss = 0;
};

// The system calls of one run, every thread traced; a connect to the
// name-service cache's socket counts as a name-service try.
calls count_calls(workload &w) {
  calls c;
  auto av = cstrs(w.argv);
  auto ev = cstrs(w.env);
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(null, 2);
    ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
    raise(SIGSTOP);
    execve(av[0], av.data(), ev.data());
    _exit(127);
  }
  int st;
  waitpid(pid, &st, 0);
  ptrace(PTRACE_SETOPTIONS, pid, nullptr,
         (void *)(long)(PTRACE_O_TRACESYSGOOD | PTRACE_O_TRACECLONE | PTRACE_O_TRACEFORK |
                        PTRACE_O_TRACEVFORK | PTRACE_O_TRACEEXEC | PTRACE_O_EXITKILL));
  ptrace(PTRACE_SYSCALL, pid, nullptr, nullptr);
  std::map<pid_t, bool> inside;
  int live = 1;
  while (live > 0) {
    pid_t t = waitpid(-1, &st, __WALL);
    if (t < 0) break;
    if (WIFEXITED(st) || WIFSIGNALED(st)) {
      live--;
      inside.erase(t);
      continue;
    }
    int sig = 0;
    if (WIFSTOPPED(st)) {
      int s = WSTOPSIG(st);
      if (s == (SIGTRAP | 0x80)) {
        bool &in = inside[t];
        if (!in) {
          c.total++;
          user_regs_struct r;
          if (ptrace(PTRACE_GETREGS, t, nullptr, &r) == 0) {
            long nr = r.orig_eax;
            unsigned long a = 0;
            if (nr == SYS_connect) a = (unsigned long)r.ecx;  // the address, second argument
            if (nr == SYS_socketcall && r.ebx == 3)            // connect through socketcall
              a = (unsigned long)ptrace(PTRACE_PEEKDATA, t, (void *)(r.ecx + 4), nullptr);
            if (a) {
              // Look for the socket's path.
              char path[32] = {0};
              for (int i = 0; i < 7; i++) {
                long wd = ptrace(PTRACE_PEEKDATA, t, (void *)(a + 2 + 4 * i), nullptr);
                memcpy(path + 4 * i, &wd, 4);
              }
              if (strstr(path, "nscd")) c.nss++;
            }
          }
        }
        in = !in;
      } else if (s == SIGTRAP && (st >> 16) != 0) {
        if ((st >> 16) == PTRACE_EVENT_CLONE || (st >> 16) == PTRACE_EVENT_FORK ||
            (st >> 16) == PTRACE_EVENT_VFORK)
          live++;
      } else if (s == SIGSTOP && !inside.count(t)) {
        inside[t] = false;  // a new thread's first stop
      } else {
        sig = s;
      }
    }
    ptrace(PTRACE_SYSCALL, t, nullptr, (void *)(long)sig);
  }
  return c;
}

}  // namespace

int main() {
  char dir[] = "/tmp/bench_start.XXXXXX";
  if (!mkdtemp(dir)) return 1;
  std::string empty = std::string(dir) + "/empty.qel";
  if (FILE *f = fopen(empty.c_str(), "w")) fclose(f);
  std::vector<std::string> env = {std::string("ZNPATH=") + QEL_ZNDIR, "PATH=/usr/bin:/bin",
                                  "HOME=" + std::string(dir)};
  std::vector<workload> ws = {
      {"dlopen of one library", {QEL_DLOPEN_ONLY, QEL_ZNLIB}, env},
      {"S1 empty program", {QEL_BIN, "-config", QEL_CONFIG, "-path", QEL_IMAGES, empty}, env},
      {"S2 README sample job", {QEL_BIN, "-config", QEL_CONFIG, "-path", QEL_IMAGES, QEL_HELLO}, env},
  };
  printf("workload: each run a process of its own, output to /dev/null; 7 interleaved rounds of 20\n"
         "runs of each after a warm-up run; the median round counts. Baseline: a process that\n"
         "dlopens the kernel library (%s), looks up its entry and ends.\n",
         QEL_ZNLIB);
  for (auto &w : ws) {
    int rc = run_once(w);
    if (rc != 0) printf("  %s: exit code %d\n", w.name, rc);
  }
  const int rounds = 7, per = 20;
  std::vector<std::vector<double>> t(ws.size());
  for (int r = 0; r < rounds; r++)
    for (size_t i = 0; i < ws.size(); i++) {
      double a = now_us();
      for (int k = 0; k < per; k++) run_once(ws[i]);
      t[i].push_back((now_us() - a) / per);
    }
  std::vector<calls> sc;
  for (auto &w : ws) sc.push_back(count_calls(w));
  std::vector<double> med;
  for (auto &v : t) {
    std::sort(v.begin(), v.end());
    med.push_back(v[rounds / 2]);
  }
  printf("%-26s %12s %10s %14s %12s\n", "workload", "us a run", "ratio", "system calls", "nss tries");
  for (size_t i = 0; i < ws.size(); i++)
    printf("%-26s %12.1f %10.2f %14ld %12ld\n", ws[i].name, med[i], med[i] / med[0], sc[i].total,
           sc[i].nss);
  printf("ratio = run / the dlopen-only process (the only baseline, so the best); goal: S1 at most 2.00\n");
  unlink(empty.c_str());
  rmdir(dir);
  return 0;
}
