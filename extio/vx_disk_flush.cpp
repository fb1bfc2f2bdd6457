// vx_disk_flush and vx_disk_close: an unbuffered file holds no bytes of its
// own, so the flush only calls the host flush; the close closes the host
// file (a failure answers 0x8000101a).
#include "vx_eng.h"

using namespace vxe;

extern "C" int vx_disk_flush(VX_FCB *f) {
  if ((f->omode & M_BUF) && writes(f) && f->block && f->bufoff > 0) return vx_flush(f);
  return f->hostm.flush(f) != 0 ? (int)WXEIOERR : 0;
}

extern "C" int vx_disk_close(VX_FCB *f) { return f->hostm.close(f) != 0 ? (int)WXEIOERR : 0; }
