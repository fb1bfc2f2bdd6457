// hapopen: runs a command with the shell ($SHELL, else /bin/sh, with "-c")
// on a pipe and gives back the descriptor that writes to its standard input,
// or a negative value (-1 when the pipe cannot be made, the failed fork's
// result). The descriptor is closed on exec, so no other child inherits it.
// Between fork and exec the child calls only async-signal-safe routines and
// ends with 127 when the shell cannot be run.
//
// A write to a command that has ended must come back as EPIPE, not end the
// process, so the first hapopen ignores SIGPIPE; every child of a fork gets
// its default action back (a fork handler), and so does this child before
// its exec, so that commands run as they would from a shell.
#include "supervisor.h"
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

extern char **environ;

static volatile sig_atomic_t ha_pipe_ignored;

// In every child of a fork: SIGPIPE takes its default action again when
// hapopen made the process ignore it.
static void ha_child_default(void) {
  if (!ha_pipe_ignored) return;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGPIPE, &sa, nullptr);
}

static pthread_once_t ha_once = PTHREAD_ONCE_INIT;
static void ha_ignore_pipe(void) {
  struct sigaction old;
  if (sigaction(SIGPIPE, nullptr, &old) != 0 || old.sa_handler != SIG_DFL || (old.sa_flags & SA_SIGINFO)) return;
  if (pthread_atfork(nullptr, nullptr, ha_child_default) != 0) return;
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = SIG_IGN;
  sigemptyset(&sa.sa_mask);
  if (sigaction(SIGPIPE, &sa, nullptr) == 0) ha_pipe_ignored = 1;
}

extern "C" int hapopen(const char *command) {
  if (!command) return -1;
  pthread_once(&ha_once, ha_ignore_pipe);
  // Everything the child needs is ready before the fork.
  const char *shell = getenv("SHELL");
  if (!shell || !*shell) shell = "/bin/sh";
  char *argv[4] = {(char *)shell, (char *)"-c", (char *)command, nullptr};
  int fd[2];
  if (pipe2(fd, O_CLOEXEC) != 0) return -1;
  pid_t pid = fork();
  if (pid < 0) {
    close(fd[0]);
    close(fd[1]);
    return pid;
  }
  if (pid == 0) {
    close(fd[1]);
    if (fd[0] != 0) {
      if (dup2(fd[0], 0) < 0) _exit(127);
      close(fd[0]);
    } else {
      fcntl(0, F_SETFD, 0);
    }
    ha_child_default();
    execve(shell, argv, environ);
    _exit(127);
  }
  close(fd[0]);
  return fd[1];
}
