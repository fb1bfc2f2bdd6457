// hc_disk_change_omode: turns an open member file from input to update or
// back. The disk engine's lock is taken with the open, so the file is closed
// and opened again in the new mode (shared lock for input, exclusive for
// update), working on a copy of the path because the close frees the
// block's own. When update cannot be had the file is opened for input
// again and the first failure is reported; when the file cannot be opened
// at all the member is lost (WCEFLHGN) and the engine-file field is null.
#include "hcdisk.h"

namespace {

int reopen(void **file, WCPF *m, void *task, const char *path, int32_t len, word mode) {
  int rc = hc_disk_open(file, m, task, path, len, mode, nullptr);
  if (rc) *file = nullptr;
  if (m) {
    m->epos = -1;  // a new descriptor: the next transfer seeks
    if (rc == 0) m->emode = mode & 0xBu;
  }
  return rc;
}

}  // namespace

extern "C" int hc_disk_change_omode(void **file, void *task, word oldmode, word newmode) {
  if (!file) return WCEBDPTR;
  HC_FCB *b = hc_fcb(*file);
  if (!b || !b->path) return WCEBDPTR;
  bool toupdate = (oldmode & 1u) && (newmode & 8u);
  bool toinput = (oldmode & 8u) && (newmode & 1u);
  if (!toupdate && !toinput) return WCEIOERR;
  WCPF *m = b->member;
  int32_t len = b->pathlen;
  WMPOOL *pool = vc_gpool();
  char *path = (char *)vc_take(pool, (uint32_t)len + 1);
  if (!path) return W_ENOMEM;  // nothing closed yet: the file stays as it was
  memcpy(path, b->path, (size_t)len);
  hc_disk_close(b, 0);
  *file = nullptr;
  int rc;
  if (toupdate) {
    rc = reopen(file, m, task, path, len, 0x10000008u);
    if (rc && reopen(file, m, task, path, len, 0x20000001u)) rc = WCEFLHGN;
  } else {
    rc = reopen(file, m, task, path, len, 0x20000001u) ? (int)WCEFLHGN : 0;
  }
  vc_give(pool, path, (uint32_t)len + 1);
  return rc;
}
