// Expands a path: environment references, "~", "." and relative paths.
// A simple form with the results its callers rely on until the host file
// layer is built: 0 and a new zero-terminated copy from the system pool (or
// the owner's pool), or a non-zero code with nothing allocated.
#include "extio.h"
#include "memory.h"
#include <errno.h>
#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

namespace {
WMPOOL *pool_of(void *owner) {
  (void)owner;
  return gcb_ptr<WMPOOL>(GCB_SYSPOOL);
}
bool add(char *out, int &n, const char *s, int len) {
  if (n + len > 4096) return false;
  memcpy(out + n, s, (size_t)len);
  n += len;
  return true;
}
}  // namespace

extern "C" int hx_expand_path(const char *path, int len, char **result, int *rlen, void *owner) {
  if (result) *result = nullptr;
  if (rlen) *rlen = 0;
  if (!path || !result) return -1;
  if (len < 0) len = (int)strlen(path);
  while (len > 0 && *path == ' ') path++, len--;
  while (len > 1 && path[len - 1] == '/') len--;
  char in[4097], out[4097];
  if (len > 4096) return -1;
  if (len == 0) in[0] = '.', len = 1;
  else memcpy(in, path, (size_t)len);
  in[len] = 0;
  // Environment references: "!" or "$" and a name up to the next slash.
  char ex[4097];
  int n = 0;
  for (int i = 0; i < len;) {
    if ((in[i] == '!' || in[i] == '$') && i + 1 < len && in[i + 1] != '/') {
      int j = i + 1;
      while (j < len && in[j] != '/') j++;
      char name[256];
      int nl = j - i - 1;
      if (nl < 256) {
        for (int k = 0; k < nl; k++) name[k] = in[i + 1 + k];
        name[nl] = 0;
        if (strcasecmp(name, "QELROOT") == 0) strcpy(name, "QELROOT");
        if (const char *v = getenv(name)) {
          int vl = (int)strlen(v);
          while (vl > 1 && v[vl - 1] == '/') vl--;
          if (!add(ex, n, v, vl)) return -1;
          i = j;
          continue;
        }
      }
      if (!add(ex, n, in + i, j - i)) return -1;
      i = j;
      continue;
    }
    if (!add(ex, n, in + i, 1)) return -1;
    i++;
  }
  ex[n] = 0;
  int o = 0;
  if (ex[0] == '/' || ex[0] == '@') {
    if (!add(out, o, ex, n)) return -1;
  } else if (ex[0] == '~') {
    int j = 1;
    while (j < n && ex[j] != '/') j++;
    const char *home = nullptr;
    if (j == 1) {
      home = getenv("HOME");
      if (!home || !*home) {
        struct passwd *pw = getpwuid(geteuid());
        home = pw ? pw->pw_dir : nullptr;
      }
    } else {
      char user[256];
      if (j - 1 >= 256) return -1;
      memcpy(user, ex + 1, (size_t)(j - 1));
      user[j - 1] = 0;
      struct passwd *pw = getpwnam(user);
      home = pw ? pw->pw_dir : nullptr;
    }
    if (!home) return -1;
    if (!add(out, o, home, (int)strlen(home)) || !add(out, o, ex + j, n - j)) return -1;
  } else {
    char cwd[4097];
    if (!getcwd(cwd, sizeof cwd)) return errno ? errno : -1;
    int cl = (int)strlen(cwd);
    const char *rest = ex;
    int rl = n;
    // A leading "." or ".." is taken against the current directory or its parent.
    if (rl >= 2 && rest[0] == '.' && rest[1] == '.' && (rl == 2 || rest[2] == '/')) {
      while (cl > 1 && cwd[cl - 1] != '/') cl--;
      if (cl > 1) cl--;
      rest += 2, rl -= 2;
    } else if (rest[0] == '.' && (rl == 1 || rest[1] == '/')) {
      rest += 1, rl -= 1;
    }
    if (rl > 0 && rest[0] == '/') rest++, rl--;
    if (!add(out, o, cwd, cl) || (rl > 0 && (!add(out, o, "/", 1) || !add(out, o, rest, rl)))) return -1;
  }
  while (o > 0 && out[o - 1] == ' ') o--;
  WMPOOL *p = pool_of(owner);
  char *c = p ? (char *)vmalloc_handler(p, (uint32_t)o + 1, 0) : nullptr;
  if (!c) return 12;
  memcpy(c, out, (size_t)o);
  c[o] = 0;
  *result = c;
  if (rlen) *rlen = o;
  return 0;
}
