// The debugger launcher. Its path is an installation field of the
// executable (patched by the installer), never looked up on PATH, through a
// shell or in the environment: the child runs it with execv, after its
// signal handling is given back to the defaults, with the arguments
// "-joined", "-pid", the process id and the program name.
#include <errno.h>
#include <stdio.h>
#include <string.h>
#include <sys/types.h>
#include <unistd.h>
#include "htlocal.h"
#include "../vtlocal.h"

char install_debugger[QEL_INSTALL_FIELD] = "Install_Debugger=/usr/local/qelv9/bin/qeldbg";

static const char *launcher_path() {
  const char *p = strchr(install_debugger, '=');
  return p ? p + 1 : "";
}

static void say(const char *format, const char *arg) {
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SLOG)) f(format, arg);
}

extern "C" int ht_invoke_debugger(void) {
  const char *path = launcher_path();
  char pid[16];
  snprintf(pid, sizeof pid, "%d", (int)getpid());
  const char *prog = program_invocation_name ? program_invocation_name : "qel";
  pid_t c = fork();
  if (c < 0) {
    say("%s", "QEL could not fork.\n");
    return -1;
  }
  if (c == 0) {
    vtsigdef();
    char *const argv[] = {const_cast<char *>(path), const_cast<char *>("-joined"),
                          const_cast<char *>("-pid"), pid, const_cast<char *>(prog), nullptr};
    if (path[0] == '/') execv(path, argv);
    char line[1200];
    int n = snprintf(line, sizeof line, "Debugger exec failed  \"%s\" \n", path);
    if (n > 0) {
      ssize_t w = write(2, line, (size_t)(n < (int)sizeof line ? n : (int)sizeof line - 1));
      (void)w;
    }
    _exit(-1);
  }
  say("The debugger launcher %s has been invoked.", path);
  return 0;
}
