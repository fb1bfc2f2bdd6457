// wzoscmd: runs a host command through the shell and waits for it.
#include "util.h"
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>

extern char **environ;

extern "C" wrcode wzoscmd(const char *cmd, int32_t len, int32_t *status) {
  char c[4096];
  if (status) *status = -1;
  if (!cmd || len < 0 || len >= (int32_t)sizeof c) return WZEBDSTR;
  memcpy(c, cmd, (size_t)len);
  c[len] = 0;
  const char *sh = getenv("SHELL");
  char *argv[] = {(char *)(sh && *sh ? sh : "/bin/sh"), (char *)"-c", c, nullptr};
  pid_t pid;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv, environ)) return WZEBDSTR;
  int st = 0;
  while (waitpid(pid, &st, 0) < 0) {}
  if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return 0;
}
