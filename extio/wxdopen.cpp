// wxdopen: opens a file reference of device DISK (or one whose files are
// disk files, such as "MESSAGE ") as a directory. The first path that
// exists must be a directory; missing paths before and after it, and later
// paths that are not directories, are reported as missing from the
// concatenation and passed over. Every directory used needs search access.
#include "extio.h"
#include "memory.h"
#include "options.h"
#include <unistd.h>

namespace {

bool disk_device(const char *d) {
  return memcmp(d, "DISK    ", 8) == 0 || memcmp(d, "DUMMY   ", 8) == 0 ||
         memcmp(d, "MESSAGE ", 8) == 0;
}

// Start-up message 63 to the log through the print vector.
void report_missing(const char *path) {
  word *v = yp_vector();
  if (v && v[12]) ((yp_mlog_fn)qp<void>(v[12]))(WK_BOOTCOMP, 63, (int32_t)strlen(path), path);
}

}  // namespace

extern "C" int wxdopen(void **handle, const char *fileref, void *reb) {
  if (!handle || !fileref) return (int)WXEBDARG;
  *handle = nullptr;
  VX_GCB *g = vx_gcb();
  VX_FREF *f = vx_fref_find(fileref);
  if (!g || !f) return (int)WXENOASN;
  if (!disk_device(f->device)) return (int)WXEBDDEV;
  const char *first = nullptr;
  const char *p = f->paths;
  int32_t firstix = -1;
  for (int32_t i = 0; i < f->npaths; i++, p += strlen(p) + 1) {
    if (hx_disk_access(p, -1, 1) != 0) continue;
    if (hx_disk_is_dir(p, -1) != 0) return (int)WXENODIR;
    first = p;
    firstix = i;
    break;
  }
  if (!first) return (int)WXENOFIL;
  p = f->paths;
  for (int32_t i = 0; i < f->npaths; i++, p += strlen(p) + 1) {
    bool missing = hx_disk_access(p, -1, 1) != 0 || hx_disk_is_dir(p, -1) != 0;
    if (missing) {
      report_missing(p);
      continue;
    }
    if (i >= firstix && hx_disk_access(p, -1, 16) != 0) return (int)WXENOATH;
  }
  WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  VX_DCB *d = sp ? (VX_DCB *)vmalloc_handler(sp, sizeof(VX_DCB), WM_ZERO) : nullptr;
  if (!d) return (int)W_ENOMEM;
  d->reb = reb;
  d->pool = sp;
  d->fref = f;
  d->curdir = firstix;
  f->opens++;
  d->next = g->dcbs;
  if (g->dcbs) g->dcbs->prev = d;
  g->dcbs = d;
  *handle = d;
  return 0;
}
