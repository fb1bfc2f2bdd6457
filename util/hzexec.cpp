// hzexec: starts a host program beside the session, with optional pipes to
// its standard input and output and an optional completion gate.
//
// Without the shell flag the command is split into arguments (blanks outside
// quotes separate them; quotes group and are dropped; a backslash takes the
// next character; a lone "&" is left out) and the program is found along
// PATH, unless its name holds a "/", when it is a path as it stands. With
// the flag the shell (the given path, else SHELL, else "/bin/ksh") runs the
// command with "-c". A name or path that does not fit 2,047 bytes, a program
// not found, a directory or a file nobody may run gives WZENOPGM.
//
// The child inherits only descriptors 0 to 2 (its pipes on them), and those
// that were open when the process started: every other descriptor is closed
// in the child before it runs the program. It restores default signal
// handling and clears its signal mask. The child is made with posix_spawn
// (which does all of that in the child, without copying the process); when
// the program cannot be run there, a forked child writes why on its output
// pipe and ends with _exit(255).
#include "hzlocal.h"
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

extern char **environ;

namespace {

// Storage of one start, all from one pool and all given back.
struct Temp {
  WMPOOL *pool;
  void *blocks[8];
  uint32_t sizes[8];
  int n;
  void *get(uint32_t size) {
    if (n == 8 || !pool) return nullptr;
    void *p = vmalloc_handler(pool, size, 0);
    if (!p) return nullptr;
    memset(p, 0, size);
    blocks[n] = p;
    sizes[n++] = size;
    return p;
  }
  void release() {
    while (n > 0) {
      n--;
      vmfree_handler(pool, blocks[n], sizes[n], 0);
    }
  }
};

// Splits s (zero-terminated, written over) into argv from index *argc.
void split_args(char *s, char **argv, int *argc) {
  char *r = s, *w = s;
  while (*r) {
    while (*r == ' ') r++;
    if (!*r) break;
    char *start = w;
    bool quoted = false;
    char q = 0;
    while (*r && (q || *r != ' ')) {
      char c = *r++;
      if (c == '\\') {
        if (*r) *w++ = *r++;
      } else if (!q && (c == '"' || c == '\'')) {
        q = c;
        quoted = true;
      } else if (q && c == q) {
        q = 0;
      } else {
        *w++ = c;
      }
    }
    bool end = !*r;
    if (*r) r++;
    *w++ = 0;
    if (!(w - start == 2 && start[0] == '&') || quoted) argv[(*argc)++] = start;
    if (end) break;
  }
}

// Whether a path names a file someone may run: 0, or WZENOPGM.
bool runnable(const char *path) {
  struct stat st;
  return stat(path, &st) == 0 && !S_ISDIR(st.st_mode) && (st.st_mode & 0111);
}

// The program's path into buf (HZ_PATHROOM bytes): 0 or WZENOPGM.
wrcode find_program(const char *prog, char *buf) {
  size_t n = strlen(prog);
  if (n == 0 || n >= (size_t)HZ_PATHROOM) return WZENOPGM;
  if (strchr(prog, '/')) {
    memcpy(buf, prog, n + 1);
    return runnable(buf) ? 0 : WZENOPGM;
  }
  const char *path = getenv("PATH");
  const char *p = path ? path : "";
  for (;;) {
    const char *colon = strchr(p, ':');
    size_t dl = colon ? (size_t)(colon - p) : strlen(p);
    if (dl + 1 + n < (size_t)HZ_PATHROOM) {
      memcpy(buf, p, dl);
      buf[dl] = '/';
      memcpy(buf + dl + 1, prog, n + 1);
      struct stat st;
      if (stat(buf, &st) == 0) return runnable(buf) ? 0 : WZENOPGM;
    }
    if (!colon) break;
    p = colon + 1;
  }
  return WZENOPGM;
}

bool same_name(const char *a, const char *b) {
  const char *ea = strchr(a, '='), *eb = strchr(b, '=');
  if (!ea || !eb) return false;
  return ea - a == eb - b && memcmp(a, b, (size_t)(ea - a)) == 0;
}

void close_pair(int *p) {
  for (int i = 0; i < 2; i++)
    if (p[i] >= 0) close(p[i]), p[i] = -1;
}

void put(int fd, const char *s) {
  size_t n = strlen(s);
  while (n > 0) {
    ssize_t w = write(fd, s, n);
    if (w <= 0) return;
    s += w;
    n -= (size_t)w;
  }
}

}  // namespace

extern "C" wrcode hzexec(WTREB *env, const char *cmd, int32_t cmdlen, int32_t shell, const char *shpath,
                         int32_t shlen, int32_t iconic, char **extra, int32_t *pidp, int32_t *infd,
                         int32_t *outfd, hz_child_fn handler, WTECB **gate) {
  if (pidp) *pidp = 0;
  if (infd) *infd = -1;
  if (outfd) *outfd = -1;
  if (gate) *gate = nullptr;
  if (!cmd) return WZECMDER;
  if (cmdlen < 0) cmdlen = (int32_t)strlen(cmd);
  Temp tmp = {env && env->pool ? env->pool : hz_main_pool(), {}, {}, 0};
  // The command's copy, the argument vector and the program's name.
  char *copy = (char *)tmp.get((uint32_t)cmdlen + 1);
  char *prog = (char *)tmp.get(HZ_PATHROOM);
  char *path = (char *)tmp.get(HZ_PATHROOM);
  if (!copy || !prog || !path) {
    tmp.release();
    return W_ENOMEM;
  }
  memcpy(copy, cmd, (size_t)cmdlen);
  copy[cmdlen] = 0;
  int slots = 4;
  if (!shell) {
    slots = 2;
    for (int32_t i = 0; i < cmdlen; i++) slots += copy[i] == ' ';
    slots += 1;
  }
  char **argv = (char **)tmp.get((uint32_t)(slots + 1) * sizeof(char *));
  if (!argv) {
    tmp.release();
    return W_ENOMEM;
  }
  int argc = 0;
  if (shell) {
    const char *sh = shpath && shlen > 0 ? nullptr : getenv("SHELL");
    size_t n = shpath && shlen > 0 ? (size_t)shlen : sh && *sh ? strlen(sh) : 8;
    if (n >= (size_t)HZ_PATHROOM) {
      tmp.release();
      return WZENOPGM;
    }
    memcpy(prog, shpath && shlen > 0 ? shpath : sh && *sh ? sh : "/bin/ksh", n);
    prog[n] = 0;
    argv[argc++] = prog;
    argv[argc++] = (char *)"-c";
    argv[argc++] = copy;
  } else {
    split_args(copy, argv, &argc);
    if (argc == 0) {
      tmp.release();
      return WZENOPGM;
    }
    size_t n = strlen(argv[0]);
    if (n >= (size_t)HZ_PATHROOM) {
      tmp.release();
      return WZENOPGM;
    }
    memcpy(prog, argv[0], n + 1);
    if (iconic) argv[argc++] = (char *)"-iconic";
  }
  argv[argc] = nullptr;
  wrcode rc = find_program(prog, path);
  if (rc) {
    tmp.release();
    return rc;
  }
  // The child's environment.
  char **envp = environ;
  if (extra && extra[0]) {
    int ne = 0, nx = 0;
    while (environ && environ[ne]) ne++;
    while (extra[nx]) nx++;
    envp = (char **)tmp.get((uint32_t)(ne + nx + 1) * sizeof(char *));
    if (!envp) {
      tmp.release();
      return W_ENOMEM;
    }
    int k = 0;
    for (int i = 0; i < ne; i++) {
      bool over = false;
      for (int j = 0; j < nx && !over; j++) over = same_name(environ[i], extra[j]);
      if (!over) envp[k++] = environ[i];
    }
    for (int j = 0; j < nx; j++) envp[k++] = extra[j];
    envp[k] = nullptr;
  }
  int in[2] = {-1, -1}, out[2] = {-1, -1};
  if ((infd || shell) && pipe2(in, O_CLOEXEC) != 0) {
    tmp.release();
    return WZECMDER;
  }
  if (outfd && pipe2(out, O_CLOEXEC) != 0) {
    close_pair(in);
    tmp.release();
    return WZECMDER;
  }
  if (handler || gate) setChldHandler(handler);
  HZ_CGATE *block = nullptr;
  if (gate && (rc = hzcompgt(gate, &block)) != 0) {
    close_pair(in);
    close_pair(out);
    tmp.release();
    return rc;
  }
  pid_t pid = -1;
  int err = hz_spawn(&pid, false, path, argv, envp, in[0], out[1]);
  if (err == 0) {
    // Started.
  } else if (err == EAGAIN || err == ENOMEM) {
    pid = -1;
  } else {
    // The program could not be run: a child of its own tells why on its
    // output pipe and ends with 255, as the caller expects of a failed start.
    pid = -2;
  }
  int *closing = pid == -2 ? (int *)tmp.get(HZ_MAXCLOSE * sizeof(int)) : nullptr;
  int nclose = closing ? hz_fds_to_close(closing, HZ_MAXCLOSE) : 0;
  if (pid == -2) pid = fork();
  if (pid == 0) {
    vtsigdef();
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    if (in[0] >= 0) dup2(in[0], 0);
    if (out[1] >= 0) {
      dup2(out[1], 1);
      dup2(out[1], 2);
    }
    for (int i = 0; i < nclose; i++) close(closing[i]);
    if (in[0] > 2) close(in[0]);
    if (in[1] > 2) close(in[1]);
    if (out[0] > 2) close(out[0]);
    if (out[1] > 2) close(out[1]);
    execve(path, argv, envp);
    int e = errno;
    if (out[1] >= 0) {
      put(2, "Error starting specified command.\n");
      const char *t = strerrordesc_np(e);
      put(2, t ? t : "unknown error");
      put(2, "\n");
    }
    _exit(-1);
  }
  if (pid < 0) {
    if (block) hzfrcgt(block, nullptr);
    if (gate) *gate = nullptr;
    close_pair(in);
    close_pair(out);
    tmp.release();
    return WZECMDER;
  }
  int32_t p32 = (int32_t)pid;
  if (pidp) *pidp = p32;
  hz_reaped_forget(p32);
  if (block) hzaddcgt(block, &p32);
  if (in[0] >= 0) close(in[0]);
  if (out[1] >= 0) close(out[1]);
  if (infd) *infd = in[1];
  else if (in[1] >= 0) close(in[1]);
  if (outfd) *outfd = out[0];
  tmp.release();
  return 0;
}
