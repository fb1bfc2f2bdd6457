// Runs a host program with an argument vector, never through a shell, and
// waits for it; the child's standard streams are closed and its signals get
// their default actions. A pipe tells the parent when the program could not
// be started. The child is always reaped.
#include "hxfiles.h"
#include <fcntl.h>
#include <sys/wait.h>

int hx_run_program(const char *prog, const char *const *argv) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    close(fds[0]);
    close(fds[1]);
    return -1;
  }
  if (pid == 0) {
    close(fds[0]);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    close(0);
    close(1);
    close(2);
    vtsigdef();
    execv(prog, (char *const *)argv);
    char b = 1;
    ssize_t w = write(fds[1], &b, 1);
    (void)w;
    _exit(127);
  }
  close(fds[1]);
  char b;
  ssize_t n;
  do n = read(fds[0], &b, 1);
  while (n < 0 && errno == EINTR);
  close(fds[0]);
  zntConfigureSignals(0, 2);
  int status = ht_waitforpid((int)pid);
  zntConfigureSignals(0, 1);
  if (n == 1 || status < 0 || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
