// lock_work: creates the lock file "qel.lck" of a work directory and holds
// it open under the exclusive lock of an output open for as long as the
// assignment lives; a lock record keeps it. A final link in the lock file's
// place is refused. Failures: W_ENOMEM, WCEBDPNM (no lock path), WCENOLIB
// (no directory), WCENLOCK (held by another process: the inserts "Input   ",
// the lock file's member identity and "another process"), WCENATHL (the
// libref), the no-space code (the libref), else WCEIOERR after message
// 17/121.
#include "hcwork.h"

namespace {
inline constexpr wrcode HC_LCK_NOSPC = wrcode(0x80003827u);  // no room for the lock file
}

extern "C" int lock_work(WC_LIBREF *lib, const char *dir, int32_t len) {
  if (!dir || len <= 0) return WCEBDPNM;
  char lpath[VC_PATHBUF + 1];
  char *out = lpath;
  int llen = 0;
  int rc = hx_build_path(dir, len, HC_LCK_NAME, 3, HC_LCK_EXT, 3, &out, &llen, lib ? lib->owner : nullptr);
  if (rc == 12) return W_ENOMEM;
  if (rc) return WCEBDPNM;
  HX_FILE *file = nullptr;
  word lock = HX_LK_EXCL | HX_LK_NOFOLLOW;
  rc = hx_disk_open(&file, lpath, llen, HX_MOUT, &lock);
  if (rc == 0) {
    void *f = file;
    rc = update_lock_list(lib, &f, lpath, llen);
    if (rc) {
      hx_disk_delete(lpath, llen);
      hx_disk_close(file);
      return rc == 12 ? (int)W_ENOMEM : rc;
    }
    return 0;
  }
  char ref[8];
  switch (rc) {
    case 12:
      return W_ENOMEM;
    case 2:
      return WCENOLIB;
    case 11: {
      char identity[64];
      memset(identity, ' ', sizeof identity);
      if (lib) memcpy(identity, lib, sizeof(WC_LIBREF));
      WC_MEMBER *m = (WC_MEMBER *)identity;
      m->namelen = 3;
      memcpy(m->name, HC_LCK_NAME, 3);
      memcpy(m->type, HC_LCK_EXT, 3);
      VC_GCB *g = vc_gcb();
      if (g && g->namedisp) g->namedisp(lib ? lib->owner : nullptr, identity, identity);
      wrmksub(3, "Input   ", 8u, identity, 64u, "another process ", 16u);
      return WCENLOCK;
    }
    case 13:
    case 14:
      hc_work_libref(lib, ref);
      wrmksub(1, ref, 8u);
      return WCENATHL;
    case 28:
      hc_work_libref(lib, ref);
      wrmksub(1, ref, 8u);
      return HC_LCK_NOSPC;
    default:
      hc_work_ioerror(lpath, llen, rc > 0 ? rc : EIO);
      return WCEIOERR;
  }
}
