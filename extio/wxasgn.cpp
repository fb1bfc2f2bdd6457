// wxasgn: assigns a file reference to a path or a list of paths
// ("( 'one' 'two' )"), each expanded by the host layer. A name of blanks
// asks for a generated name, which is stored back. A reference of the same
// name is replaced unless it is open.
#include "extio.h"
#include "memory.h"
#include <ctype.h>
#include <stdio.h>

namespace {

WMPOOL *syspool() { return gcb_ptr<WMPOOL>(GCB_SYSPOOL); }

// The next item of a path list: quoted ('...' or "...", a doubled quote
// standing for one) or up to a blank; copied into out.
int next_item(const char *s, int len, int &i, char *out, int room) {
  while (i < len && (s[i] == ' ' || s[i] == ',')) i++;
  if (i >= len) return -1;
  int n = 0;
  if (s[i] == '\'' || s[i] == '"') {
    char q = s[i++];
    for (; i < len; i++) {
      if (s[i] == q) {
        if (i + 1 < len && s[i + 1] == q) i++;
        else break;
      }
      if (n >= room) return -2;
      out[n++] = s[i];
    }
    if (i >= len) return -2;  // no closing quote
    i++;
  } else {
    for (; i < len && s[i] != ' ' && s[i] != ','; i++) {
      if (n >= room) return -2;
      out[n++] = s[i];
    }
  }
  return n;
}

}  // namespace

extern "C" int wxasgn(char *fileref, void *reb, const char *device, const char *path, int pathlen,
                      void *bag) {
  (void)bag;
  VX_GCB *g = vx_gcb();
  WMPOOL *sp = syspool();
  if (!g || !sp) return (int)W_ENOMEM;
  if (!fileref || !path) return (int)WXEBDARG;
  if (pathlen < 0) pathlen = (int)strlen(path);
  while (pathlen > 0 && path[pathlen - 1] == ' ') pathlen--;
  int s0 = 0;
  while (s0 < pathlen && path[s0] == ' ') s0++;
  if (s0 >= pathlen) return (int)WXENOFIL;

  // The name: 8 bytes, upper case; blanks ask for a generated one.
  char name[8];
  bool blank = true;
  for (int i = 0; i < 8; i++) {
    name[i] = (char)toupper((unsigned char)fileref[i]);
    if (name[i] != ' ') blank = false;
  }
  if (blank) {
    char gen[12];
    snprintf(gen, sizeof gen, "#LN%05u", (unsigned)(++g->genseq % 100000u));
    memcpy(name, gen, 8);
  } else if (!(isalpha((unsigned char)name[0]) || name[0] == '_')) {
    return (int)WXEBDPNM;
  }

  // The paths: one, or a parenthesised list; either may be quoted as a
  // whole (a doubled quote inside standing for one).
  const char *s = path + s0;
  int len = pathlen - s0;
  char whole[2048];
  if (len >= 2 && (s[0] == '\'' || s[0] == '"') && s[len - 1] == s[0]) {
    int k = 0, j = 0, n = 0;
    if ((n = next_item(s, len, k, whole, (int)sizeof whole)) >= 0 && k == len) {
      for (j = 0; j < n && whole[j] == ' '; j++) {}
      if (j < n && whole[j] == '(') s = whole + j, len = n - j;
    }
  }
  bool list = s[0] == '(';
  if (list) {
    if (s[len - 1] != ')') return (int)WXEBDPNM;
    s++, len -= 2;
  }
  char item[1025];
  char *paths = nullptr;
  int32_t bytes = 0, count = 0;
  int i = 0;
  for (;;) {
    // One path stands as it is, unless it is quoted.
    bool quoted = s[0] == '\'' || s[0] == '"';
    int n = list || quoted ? next_item(s, len, i, item, 1024) : (i == 0 ? len : -1);
    if (!list && !quoted && n > 0) {
      if (n > 1024) return (int)WXEBDPNM;
      memcpy(item, s, (size_t)n);
      i = len;
    }
    if (!list && quoted && n >= 0 && i < len) n = -2;  // text after the closing quote
    if (n == -1) break;
    if (n < 0) {
      if (paths) vmfree_handler(sp, paths, (uint32_t)bytes, 0);
      return (int)WXEBDPNM;
    }
    char *x = nullptr;
    int xl = 0;
    if (n == 0 || hx_expand_path(item, n, &x, &xl, nullptr) != 0) {
      if (paths) vmfree_handler(sp, paths, (uint32_t)bytes, 0);
      return (int)WXEBDPNM;
    }
    char *np = (char *)vmalloc_handler(sp, (uint32_t)(bytes + xl + 1), 0);
    if (!np) {
      hx_expand_path_free(x, xl, nullptr);
      if (paths) vmfree_handler(sp, paths, (uint32_t)bytes, 0);
      return (int)W_ENOMEM;
    }
    if (paths) {
      memcpy(np, paths, (size_t)bytes);
      vmfree_handler(sp, paths, (uint32_t)bytes, 0);
    }
    memcpy(np + bytes, x, (size_t)xl + 1);
    hx_expand_path_free(x, xl, nullptr);
    paths = np;
    bytes += xl + 1;
    count++;
  }
  if (count == 0) return (int)WXENOFIL;

  VX_FREF *f = vx_fref_find(name);
  if (f && f->opens > 0) {
    vmfree_handler(sp, paths, (uint32_t)bytes, 0);
    return (int)WXEINUSE;
  }
  if (!f) {
    f = (VX_FREF *)vmalloc_handler(sp, sizeof(VX_FREF), WM_ZERO);
    if (!f) {
      vmfree_handler(sp, paths, (uint32_t)bytes, 0);
      return (int)W_ENOMEM;
    }
    memcpy(f->name, name, 8);
    f->next = g->frefs;
    g->frefs = f;
  } else if (f->paths) {
    vmfree_handler(sp, f->paths, (uint32_t)f->pathbytes, 0);
  }
  memset(f->device, ' ', 8);
  if (device)
    for (int k = 0; k < 8 && device[k]; k++) f->device[k] = (char)toupper((unsigned char)device[k]);
  else memcpy(f->device, "DISK    ", 8);
  f->paths = paths;
  f->npaths = count;
  f->pathbytes = bytes;
  f->flags = blank ? (word)VXF_GENERATED : 0u;
  f->reb = reb;
  if (blank) memcpy(fileref, name, 8);
  return 0;
}
