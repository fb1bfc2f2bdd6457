// vx_flush: writes what the output buffer of a buffered file holds, then
// flushes the host file. A write that fails part-way keeps the unwritten
// rest at the front of the buffer (nothing is lost or written twice).
#include "vx_eng.h"

using namespace vxe;

extern "C" int vx_flush(VX_FCB *f) {
  int rc = 0;
  if ((f->omode & M_BUF) && writes(f) && f->block && f->bufoff > 0) {
    int32_t wrote = 0;
    int e = hwrite(f, f->block, f->bufoff, &wrote);
    if (wrote > 0 && wrote < f->bufoff) memmove(f->block, f->block + wrote, (size_t)(f->bufoff - wrote));
    f->bufoff -= wrote, f->bufcount += wrote;
    if (e != 0) rc = write_error(f, e);
  }
  if (f->hostm.flush(f) != 0 && rc == 0) rc = (int)WXEIOERR;
  return rc;
}
