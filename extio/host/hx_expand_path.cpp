// Expands a path: "!" or "$" variables (QELROOT in any case), then the
// first of the rules that makes it absolute: "/" or "@" as it stands; "./",
// ".", "../" and ".." against the current directory (one level up at most);
// "~", "~/", "~user" against home directories; anything else relative to the
// current directory. The substituted text is held in work area 0, values and
// the current directory in area 4, the results of the relative rules in
// area 1; a result that does not fit its area answers -1. The expanded path
// is a new NUL-terminated block of the run environment's pool (or the
// global pool), freed by hx_expand_path_free.
#include "hxlocal.h"
#include "util.h"
#include <pwd.h>

namespace {
struct Out {
  char *buf;
  int room;  // bytes, the NUL included
  int n = 0;
  bool add(const char *s, int len) {
    if (len < 0 || n + len + 1 > room) return false;
    memcpy(buf + n, s, (size_t)len);
    n += len;
    return true;
  }
};
// The current directory into area 4; its length, or -1 with errno set.
int cwd(char *a4) {
  if (!getcwd(a4, HX_AREA_SMALL)) return -1;
  return (int)strlen(a4);
}
int cwd_error(int err) { return err == 12 || err == 13 || err == 36 ? err : -1; }
// The parent of a directory: up to its last "/", without it unless first.
int parent_len(const char *d, int n) {
  int s = n - 1;
  while (s >= 0 && d[s] != '/') s--;
  if (s <= 0) return n > 0 ? 1 : 0;
  return s;
}
}  // namespace

extern "C" int hx_expand_path(const char *path, int len, char **result, int *rlen, void *reb) {
  if (result) *result = nullptr;
  if (rlen) *rlen = 0;
  if (!path || !result) return -1;
  if (len < 0) len = (int)strlen(path);
  while (len > 0 && *path == ' ') path++, len--;
  while (len > 1 && path[len - 1] == '/') len--;
  if (len == 0) path = ".", len = 1;
  HX_TCB *a = hx_areas();
  if (!a) return 12;
  char *a0 = a->area[0], *a1 = a->area[1], *a4 = a->area[4];

  // Variables, left to right, into area 0.
  Out e{a0, HX_AREA_BIG};
  for (int i = 0; i < len;) {
    char c = path[i];
    if (c == '!' || c == '$') {
      int j = i + 1;
      while (j < len && path[j] != '/') j++;
      int nl = j - i - 1;
      char name[256];
      int32_t vlen = 0;
      bool set = false;
      if (nl > 0 && nl < (int)sizeof name) {
        memcpy(name, path + i + 1, (size_t)nl);
        name[nl] = 0;
        if (strcasecmp(name, "QELROOT") == 0) memcpy(name, "QELROOT", 7);
        set = wzosvar(name, nl, a4, HX_AREA_SMALL, &vlen) == 0 && vlen <= HX_AREA_SMALL;
      }
      if (set) {
        if (!e.add(a4, vlen)) return -1;
        while (e.n > 1 && a0[e.n - 1] == '/') e.n--;
        i = j;
        continue;
      }
    }
    if (!e.add(&c, 1)) return -1;
    i++;
  }
  while (e.n > 1 && a0[e.n - 1] == '/') e.n--;
  a0[e.n] = 0;
  const char *E = a0;
  int n = e.n;

  // Absolute by the first rule that fits.
  const char *res = a1;
  Out r{a1, HX_AREA_BIG};
  if (E[0] == '/' || E[0] == '@') {
    res = E;
    r.n = n;
  } else if (n > 1 && E[0] == '.' && E[1] == '/') {
    int dl = cwd(a4);
    if (dl < 0) dl = 0;
    if (dl + n > HX_AREA_BIG) return -1;
    if (!r.add(a4, dl) || (dl > 0 && !r.add("/", 1)) || !r.add(E + 2, n - 2)) return -1;
  } else if (n == 1 && E[0] == '.') {
    int dl = cwd(a4);
    if (dl < 0) return cwd_error(errno);
    if (!r.add(a4, dl)) return -1;
  } else if (n > 2 && E[0] == '.' && E[1] == '.' && E[2] == '/') {
    int dl = cwd(a4);
    if (dl < 0) return cwd_error(errno);
    if (!r.add(a4, parent_len(a4, dl)) || !r.add(E + 2, n - 2)) return -1;
  } else if (n == 2 && E[0] == '.' && E[1] == '.') {
    int dl = cwd(a4);
    if (dl < 0) return cwd_error(errno);
    if (!r.add(a4, parent_len(a4, dl))) return -1;
  } else if (E[0] == '~' && (n == 1 || E[1] == '/')) {
    int32_t hl = 0;
    const char *home = a4;
    if (wzosvar("HOME", 4, a4, HX_AREA_SMALL, &hl) != 0 || hl > HX_AREA_SMALL) {
      struct passwd *pw = getpwuid(getuid());
      if (!pw || !pw->pw_dir) return -1;
      home = pw->pw_dir;
      hl = (int32_t)strlen(home);
    }
    if (!r.add(home, hl) || !r.add(E + 1, n - 1)) return -1;
  } else if (n > 1 && E[0] == '~') {
    int s = 1;
    while (s < n && E[s] != '/') s++;
    char user[256];
    if (s - 1 >= (int)sizeof user) return -1;
    memcpy(user, E + 1, (size_t)(s - 1));
    user[s - 1] = 0;
    struct passwd *pw = getpwnam(user);
    if (!pw || !pw->pw_dir) return -1;
    if (!r.add(pw->pw_dir, (int)strlen(pw->pw_dir)) || !r.add(E + s, n - s)) return -1;
  } else {
    int dl = cwd(a4);
    if (dl < 0) dl = 0;
    if (!r.add(a4, dl) || (dl > 0 && !r.add("/", 1)) || !r.add(E, n)) return -1;
  }
  int o = r.n;
  while (o > 0 && res[o - 1] == ' ') o--;
  char *c = (char *)hx_alloc(hx_pool(reb), (uint32_t)o + 1);
  if (!c) return 12;
  memcpy(c, res, (size_t)o);
  c[o] = 0;
  *result = c;
  if (rlen) *rlen = o;
  return 0;
}
