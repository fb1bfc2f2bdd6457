// wxdopen (wtbl 234): opens a fileref whose files are disk files (DISK,
// "MESSAGE ", or DUMMY) as a directory. The first path that exists must be
// a directory; missing paths before and after it, and later paths that are
// not directories, are reported as missing from the concatenation and
// passed over. Every directory used needs search access.
#include "vx_small.h"
#include "options.h"
#include <sys/stat.h>
#include <unistd.h>
#include "host/hxfiles.h"

namespace {
// Start-up message 63 to the log through the print vector.
void report_missing(const char *path) {
  word *v = yp_vector();
  if (v && v[12]) ((yp_mlog_fn)qp<void>(v[12]))(WK_BOOTCOMP, 63, (int32_t)strlen(path), path);
}
enum { PK_MISSING, PK_DIR, PK_OTHER };
// What a path (escapes removed, links followed) names.
int path_kind(const char *path) {
  char p[1025];
  struct stat st;
  if (!hx_copy_path(p, path, -1, true) || stat(p, &st) != 0) return PK_MISSING;
  return S_ISDIR(st.st_mode) ? PK_DIR : PK_OTHER;
}
}  // namespace

extern "C" int wxdopen(void **handle, const char *fileref, void *reb) {
  if (!handle || !fileref) return (int)WXSBDPTR;
  *handle = nullptr;
  WTREB *env = vx_env(reb);
  VX_FILEREF *f = vx_find_lname(fileref, env, 1);
  if (!f) return (int)vx_insert(WXENOASN, fileref, 8);
  if (f->effdev != VXD_DISK && f->effdev != VXD_DUMMY) return (int)WXEBDDEV;
  VX_PATHLIST *l = f->paths;
  // Each path is looked at once: missing, a directory, or something else.
  // The search test of the directories used follows.
  int32_t firstix = -1;
  for (int32_t i = 0; l && i < l->count; i++) {
    int k = path_kind(l->paths[i]);
    if (k == PK_MISSING) continue;
    if (k == PK_OTHER) {
      hx_disk_access(l->paths[i], -1, 1);  // traced as a reference, as any file found
      return (int)vx_insert(WXENODIR, l->paths[i], l->lengths[i]);
    }
    firstix = i;
    break;
  }
  if (firstix < 0) return (int)vx_insert(WXENOFIL, f->physname, f->physlen);
  for (int32_t i = 0; i < l->count; i++) {
    const char *p = l->paths[i];
    int k = i == firstix ? PK_DIR : path_kind(p);
    if (k != PK_DIR) {
      if (k == PK_OTHER) hx_disk_access(p, -1, 1);  // the reference's trace
      report_missing(p);
      continue;
    }
    if (i >= firstix && hx_disk_access(p, -1, 16) != 0)
      return (int)vx_insert(WXENOATH, p, l->lengths[i]);
  }
  VX_ANCHOR *a = vx_anchor(env, 1);
  VX_DCB *d = a ? vx_dcb_take() : nullptr;
  if (!d) return (int)W_ENOMEM;
  // Another task may have run while the block was taken: the fileref is
  // looked up again.
  if (vx_find_lname(fileref, env, 1) != f) {
    vx_dcb_give(d);
    return (int)vx_insert(WXENOASN, fileref, 8);
  }
  d->reb = env;
  d->pool = vx_reb_pool(env);
  d->fref = f;
  d->curdir = firstix;
  f->opens++;
  vx_push(a->dcbs, d);
  *handle = d;
  return 0;
}
