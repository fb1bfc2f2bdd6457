// The stand-in's test hook and operation log.
//
// ZNTEST_FAIL: comma-separated operation names; "name" fails every call,
// "name:N" only the Nth (from 1), "name:N+" the Nth and every later one.
// ZNTEST_LOG: a file to which one line is appended per notable operation
// (boot, destroy, event and thread creation, thread start with its real stack
// size, thread end, extension loads). No configuration value is ever written.
#include "zn_private.h"
#include <fcntl.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace {
struct rule {
  char name[48];
  unsigned from;   // 0: every call
  int onward;      // the Nth and later
  unsigned calls;  // calls seen so far
};
rule rules[32];
int nrules = -1;
pthread_mutex_t hook_lock = PTHREAD_MUTEX_INITIALIZER;
}

void zn_hook_init(void) {
  pthread_mutex_lock(&hook_lock);
  nrules = 0;
  const char *env = getenv("ZNTEST_FAIL");
  while (env && *env && nrules < 32) {
    const char *end = strchr(env, ',');
    size_t n = end ? (size_t)(end - env) : strlen(env);
    rule &r = rules[nrules];
    memset(&r, 0, sizeof r);
    size_t name_n = n;
    const char *colon = (const char *)memchr(env, ':', n);
    // "ext:znelm" keeps its colon: the count follows the last colon only when it is a number.
    const char *last = nullptr;
    for (const char *c = env; c < env + n; c++) if (*c == ':') last = c;
    if (colon && last && last + 1 < env + n && last[1] >= '0' && last[1] <= '9') {
      name_n = (size_t)(last - env);
      char *stop = nullptr;
      r.from = (unsigned)strtoul(last + 1, &stop, 10);
      r.onward = stop && *stop == '+';
    }
    if (name_n >= sizeof r.name) name_n = sizeof r.name - 1;
    memcpy(r.name, env, name_n);
    if (name_n) nrules++;
    env = end ? end + 1 : nullptr;
  }
  pthread_mutex_unlock(&hook_lock);
}

int zn_hook_fail(const char *op) {
  if (nrules <= 0) return 0;
  int fail = 0;
  pthread_mutex_lock(&hook_lock);
  for (int i = 0; i < nrules; i++) {
    rule &r = rules[i];
    if (strcmp(r.name, op)) continue;
    r.calls++;
    if (r.from == 0 || r.calls == r.from || (r.onward && r.calls > r.from)) fail = 1;
  }
  pthread_mutex_unlock(&hook_lock);
  if (fail) zn_log("fail %s", op);
  return fail;
}

void zn_log(const char *fmt, ...) {
  const char *path = getenv("ZNTEST_LOG");
  if (!path || !*path) return;
  char line[256];
  va_list ap;
  va_start(ap, fmt);
  int n = vsnprintf(line, sizeof line - 1, fmt, ap);
  va_end(ap);
  if (n < 0) return;
  if (n > (int)sizeof line - 2) n = (int)sizeof line - 2;
  line[n++] = '\n';
  int fd = open(path, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  ssize_t w = write(fd, line, (size_t)n);
  (void)w;
  close(fd);
}

// The operation behind zn_ops.test_fail: the system asks it at failure
// points of its own (the memory manager before each new puddle), so that a
// test fails them by name as it fails the library's operations.
int zn_test_fail(zn_handle *, const char *point) {
  return point && zn_hook_fail(point);
}
