// wclrset (wtbl 31): empties a library of its member files. Every entry
// whose extension belongs to an engine is deleted through the library's
// engine row; other entries are counted. With WCL_RESET_REMOVE the
// directory itself goes when nothing else is in it; a work-type library
// whose only other entry is its own WORK lock file gives the lock back
// first, and one that keeps other entries is removed at termination. A
// missing directory is made unless the library is to be removed; with
// WCL_RESET_REPLACE a plain file in its place is deleted first. A library
// with open members, or a WebDAV library, is refused.
#include "vcint.h"
#include "extio.h"

namespace {

const char *vc_kind_text(word flags) {
  return (flags & WCL_SEQ) && !(flags & WCL_RANDOM) ? "SEQ     " : "RANDOM  ";
}

int vc_make_dir(VC_PDI *p) {
  int rc = hx_disk_create_dir(p->path, p->pathlen);
  if (rc == 0) return 0;
  return rc == 28 ? (int)WCEDSKFL : (int)WCENOLIB;
}

// The WORK lock record of this owner whose lock file lies in the directory.
HC_WRKLCK *vc_own_lock(VC_PDI *p, void *owner) {
  HC_GCB *h = hc_gcb();
  for (HC_WRKLCK *r = h ? h->worklocks : nullptr; r; r = r->next)
    if (r->owner == owner && r->pathlen > p->pathlen && memcmp(r->path, p->path, (size_t)p->pathlen) == 0 &&
        r->path[p->pathlen] == '/' && !memchr(r->path + p->pathlen + 1, '/', (size_t)(r->pathlen - p->pathlen - 1)))
      return r;
  return nullptr;
}

int vc_reset(WC_LIBREF *lib, VC_PDI *p, word flags) {
  if (!vc_task_block()) return W_ENOMEM;
  void *d = nullptr;
  int rc = hx_disk_opendir(&d, p->path, p->pathlen);
  switch (rc) {
    case 0: break;
    case 2: return (flags & WCL_RESET_REMOVE) ? 0 : vc_make_dir(p);
    case 13: return WCENATHL;
    case 20: {
      if (!(flags & WCL_RESET_REPLACE)) return WCEBDLIB;
      int drc = hx_disk_delfile(p->path, p->pathlen);
      if (drc == 13) return WCENATHL;
      if (drc) return WCEBDLIB;
      return (flags & WCL_RESET_REMOVE) ? 0 : vc_make_dir(p);
    }
    default: return WCEIOERR;
  }
  VC_TCB *t = vc_task_block();
  char name[512];
  int len = 0;
  int32_t count = 0;
  bool lockfirst = false;
  while (hx_disk_readdir(d, name, &len, 16) == 0) {
    if ((len == 1 && name[0] == '.') || (len == 2 && name[0] == '.' && name[1] == '.')) continue;
    if (vc_is_it_a_wcfile(name, len) >= 0) {
      char *full = t->path2;
      int32_t flen = 0;
      if (hc_build_path(p->path, p->pathlen, name, len, nullptr, 0, &full, &flen, nullptr, nullptr) == 0 &&
          p->row && p->row->del)
        p->row->del(full, flen, 0, 0);
      continue;
    }
    if (count++ == 0) lockfirst = hc_is_it_a_wrk_lck(name, len) == 1;
  }
  hx_disk_closedir(d);
  if (!(flags & WCL_RESET_REMOVE)) return 0;
  if (p->flags & VC_PWORK) {
    HC_WRKLCK *own = count == 1 && lockfirst ? vc_own_lock(p, lib->owner) : nullptr;
    if (own) {
      hc_free_wrk_lck(own, lib->owner, 1, nullptr);
      count = 0;
    } else if (count > 0) {
      p->flags |= VC_PREMOVE;
    }
  }
  return count == 0 ? hc_disk_delete_library(p->path, p->pathlen, 0) : 0;
}

}  // namespace

extern "C" int wclrset(WC_LIBREF *lib, word flags) {
  VC_PDI *p = lib ? vc_pdi(lib->library) : nullptr;
  if (!p) return WCENOASN;
  if (p->flags & VC_PWEBDAV) return WCEBDLIB;
  if (p->members) return WCEOPENL;
  int rc = vc_reset(lib, p, flags);
  if (rc == WCEBDLIB)
    wrmksub(2, lib->libref, 8u, vc_kind_text(lib->flags), 8u);
  else if (rc == WCENATHL)
    wrmksub(2, lib->libref, 8u, "", 0u);
  return rc;
}
