// vx_buf_write: appends bytes to the output block buffer of a buffered file,
// writing the buffer the moment it becomes full. A host write that fails
// part-way keeps what it wrote: the unwritten rest moves to the front of the
// buffer, so a later flush writes it once and nothing is lost or doubled.
// Also the small shared helpers of the engines (byte-order marks, the code
// of a failed host write).
#include "vx_eng.h"

namespace vxe {

int bom_at(const VX_FCB *f, const uint8_t *p, int32_t n) {
  static const uint8_t b24[] = {0xFE, 0xFF}, b25[] = {0xFF, 0xFE}, b26[] = {0, 0, 0xFE, 0xFF},
                       b27[] = {0xFF, 0xFE, 0, 0}, b20[] = {0xEF, 0xBB, 0xBF};
  const uint8_t *b = nullptr;
  int32_t len = 0;
  switch (f->encoding) {
  case 19: if (vzdbcs()) b = b25, len = 2; break;
  case 20: b = b20, len = 3; break;
  case 24: b = b24, len = 2; break;
  case 25: b = b25, len = 2; break;
  case 26: b = b26, len = 4; break;
  case 27: b = b27, len = 4; break;
  default: break;
  }
  return (b && n >= len && memcmp(p, b, (size_t)len) == 0) ? len : 0;
}

bool bom_encoding(const VX_FCB *f) {
  int e = f->encoding;
  if (e >= 24 && e <= 27) return true;
  if (e == 20) return !vzdbcs();
  if (e == 19) return vzdbcs() != 0;
  return false;
}

int write_error(VX_FCB *f, int err) {
  if (err == 28) {
    const VX_FILEREF *r = f->fref;
    return (int)vx_insert(W_ENOSPA, r && r->physname ? r->physname : "", r ? r->physlen : 0);
  }
  if (err == 32) return (int)WXENOWRT;
  return (int)WXEIOERR;
}

}  // namespace vxe

using namespace vxe;

extern "C" int vx_buf_write(VX_FCB *f, const void *data, int32_t n) {
  const uint8_t *src = (const uint8_t *)data;
  int32_t done = 0;
  int rc = 0;
  while (done < n) {
    int32_t take = n - done < f->bufcount ? n - done : f->bufcount;
    memcpy(f->block + f->bufoff, src + done, (size_t)take);
    f->bufoff += take, f->bufcount -= take, done += take;
    if (f->bufcount == 0) {
      int32_t wrote = 0;
      int e = hwrite(f, f->block, f->bufoff, &wrote);
      if (wrote > 0 && wrote < f->bufoff) memmove(f->block, f->block + wrote, (size_t)(f->bufoff - wrote));
      f->bufoff -= wrote, f->bufcount += wrote;
      if (e != 0) {
        rc = write_error(f, e);
        break;
      }
    }
  }
  f->position += done;
  return rc;
}
