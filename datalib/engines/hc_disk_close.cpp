// hc_disk_close: closes a member file through its file object, discarding
// its contents when flags bit 0 asks; the block is freed on every road.
#include "hcdisk.h"
#include "zn.h"

extern "C" int hc_disk_close(void *file, word flags) {
  HC_FCB *b = hc_fcb(file);
  if (!b) return WCEBDPTR;
  int rc = 0;
  if (zn_file *f = b->file) {
    word req[ZN_ELM_REQ_WORDS] = {};
    req[ZN_ELM_CLOSE_DISCARD] = flags & 1u;
    int st = f->close(f, req, 0);
    if ((uint32_t)st == (uint32_t)ZN_ELM_EDISCARD) rc = WCENODEL;
    else if (st) rc = req[ZN_ELM_CLOSE_ERROR] == 13 ? (int)WCENATHM : (int)WCEIOERR;
    else vartrct(2, b->path, nullptr);
  }
  b->file = nullptr;
  if (b->path) vc_give(b->pool, b->path, (uint32_t)b->pathlen + 1);
  b->path = nullptr;
  b->eye[0] = ' ';
  vc_give(b->pool, b, sizeof *b);
  return rc;
}
