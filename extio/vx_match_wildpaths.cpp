// vx_match_wildpaths: the file list of an FCB whose fileref's paths hold
// wildcards: each path in order, a plain one as it stands, a pattern by
// its matches in the host layer's order, each copied with its backslashes
// doubled so that the host open's escape removal gives the name back. A
// pattern that matches nothing fails the open when nothing was collected
// yet and it is the first or the last path; otherwise it adds nothing.
// Patterns are refused for any open that writes. The new list belongs to
// the FCB and comes from its pool.
#include "vxopen.h"
#include "tasks.h"
#include "util.h"

vx_sxchr_fn vx_dbcs_classes(void) {
  if (!v_global_gcb_anchor || !vzdbcs()) return nullptr;
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  if (!vt || !vt[4]) return nullptr;
  word fn = qp<word>(vt[4])[10];
  return fn ? (vx_sxchr_fn)(uintptr_t)fn : nullptr;
}

bool vx_has_wildcard(const char *s, int32_t len, vx_sxchr_fn cls) {
  int32_t run = 0;  // backslashes just before this byte
  for (int32_t i = 0; i < len; i++) {
    bool second = cls && i > 0 && cls(s, i) == 5;
    char c = s[i];
    if (!second && (c == '*' || c == '?' || c == '[') && run % 2 == 0) return true;
    run = (!second && c == '\\') ? run + 1 : 0;
  }
  return false;
}

int32_t vx_wild_copy(const char *src, int32_t len, char *dst, vx_sxchr_fn cls) {
  int32_t o = 0;
  for (int32_t i = 0; i < len; i++) {
    if (cls && i > 0 && cls(src, i) == 5) {
      dst[o++] = src[i];
      continue;
    }
    if (src[i] == '\\') dst[o++] = '\\';
    dst[o++] = src[i];
  }
  dst[o] = 0;
  return o;
}

namespace {
struct Collect {
  WMPOOL *pool;
  char **paths = nullptr;
  int32_t *lens = nullptr;
  int32_t count = 0, room = 0;

  bool add(const char *text, int32_t len, bool escape, vx_sxchr_fn cls) {
    if (count == room) {
      int32_t nroom = room ? room * 2 : 16;
      char **np = (char **)vmalloc_handler(pool, (uint32_t)nroom * sizeof(char *), WM_KEEPL);
      int32_t *nl = np ? (int32_t *)vmalloc_handler(pool, (uint32_t)nroom * 4, WM_KEEPL) : nullptr;
      if (!nl) {
        if (np) vmfree_handler(pool, np, 0, WM_KEEPL);
        return false;
      }
      if (count) {
        memcpy(np, paths, (size_t)count * sizeof(char *));
        memcpy(nl, lens, (size_t)count * 4);
        vmfree_handler(pool, paths, 0, WM_KEEPL);
        vmfree_handler(pool, lens, 0, WM_KEEPL);
      }
      paths = np, lens = nl, room = nroom;
    }
    char *p = (char *)vmalloc_handler(pool, (uint32_t)(escape ? 2 * len + 1 : len + 1), WM_KEEPL);
    if (!p) return false;
    int32_t n = len;
    if (escape) n = vx_wild_copy(text, len, p, cls);
    else memcpy(p, text, (size_t)len), p[len] = 0;
    paths[count] = p, lens[count] = n, count++;
    return true;
  }
  void release() {
    for (int32_t i = 0; i < count; i++) vmfree_handler(pool, paths[i], 0, WM_KEEPL);
    if (paths) vmfree_handler(pool, paths, 0, WM_KEEPL);
    if (lens) vmfree_handler(pool, lens, 0, WM_KEEPL);
    paths = nullptr, lens = nullptr, count = room = 0;
  }
};
}  // namespace

extern "C" int vx_match_wildpaths(VX_FCB *fcb) {
  if (!fcb || !fcb->fref || !fcb->fref->paths || !fcb->pool) return (int)WXSBDPTR;
  if (v_global_gcb_anchor && !hx_areas()) return (int)W_ENOMEM;
  const VX_PATHLIST *in = fcb->fref->paths;
  vx_sxchr_fn cls = vx_dbcs_classes();
  Collect c{fcb->pool};
  for (int32_t i = 0; i < in->count; i++) {
    const char *p = in->paths[i];
    int32_t pl = in->lengths[i];
    if (!vx_has_wildcard(p, pl, cls)) {
      if (!c.add(p, pl, false, cls)) return c.release(), (int)W_ENOMEM;
      continue;
    }
    if (fcb->omode & VXO_WRITES) return c.release(), (int)vx_insert(WXEBDPNM, p, pl);
    char **names = nullptr;
    int *lens = nullptr;
    int n = 0;
    HX_GLOB *g = nullptr;
    int rc = hx_match_wildpath(p, pl, &names, &lens, &n, &g);
    if (rc == 0 && n == 0) rc = 2;
    if (rc == 2) {
      if (c.count == 0 && (i == 0 || i == in->count - 1)) return c.release(), (int)vx_insert(WXENOFIL, p, pl);
      continue;
    }
    if (rc != 0) {
      c.release();
      return rc == 12 ? (int)W_ENOMEM : rc == 13 ? (int)vx_insert(WXENOATH, p, pl) : (int)vx_insert(WXEIOERR, p, pl);
    }
    bool ok = true;
    for (int k = 0; k < n && ok; k++) ok = c.add(names[k], lens[k], true, cls);
    hx_match_wildpath_free(names, lens, n, g);
    if (!ok) return c.release(), (int)W_ENOMEM;
  }
  VX_PATHLIST *l = (VX_PATHLIST *)vmalloc_handler(fcb->pool, sizeof(VX_PATHLIST), WM_KEEPL | WM_ZERO);
  if (!l) return c.release(), (int)W_ENOMEM;
  l->count = c.count, l->paths = c.paths, l->lengths = c.lens, l->pool = fcb->pool;
  fcb->files = l;
  return 0;
}
