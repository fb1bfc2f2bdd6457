// vx_disk_write: one record of an unbuffered disk file, built whole in the
// output record buffer (byte-order mark, carriage string, record, line end
// or pad blanks) and handed to one host write. Every byte the host wrote
// counts in the position, also when the write failed part-way.
#include "vx_eng.h"

using namespace vxe;

namespace {
void add(uint8_t *buf, int32_t *n, const void *p, int32_t len) {
  if (len > 0) memcpy(buf + *n, p, (size_t)len);
  *n += len > 0 ? len : 0;
}
}  // namespace

extern "C" int vx_disk_write(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t cc) {
  uint8_t *b = f->outrec;
  if (!b) return (int)WXENOWRT;
  if (len < 0) return (int)WXEBDDLN;
  if (len > f->lreclb) len = f->lreclb;
  int32_t n = 0;
  bool bom = (f->state & S_BOM) && !(f->omode & M_NOBOM);
  if (f->recfm & R_F) {
    add(b, &n, rec, len);
    const VX_CCSTR &pad = f->outbound[8];
    while (n < f->lreclb && pad.len > 0) add(b, &n, pad.text, f->lreclb - n < pad.len ? f->lreclb - n : pad.len);
    n = f->lreclb;
  } else if (f->recfm & (R_V | R_P)) {
    if (bom) add(b, &n, f->bom, f->bomlen);
    f->state &= ~S_BOM;
    if (f->recfm & R_P) {
      const uint8_t *s = nullptr;
      int32_t slen = 0;
      vx_convert_cc2os(f, cc, &s, &slen);
      add(b, &n, s, slen);
      f->printline = 1;
      add(b, &n, rec, len);
    } else {
      add(b, &n, rec, len);
      const uint8_t *s = nullptr;
      int32_t slen = 0;
      vx_convert_cc2os(f, 0, &s, &slen);
      add(b, &n, s, slen);
      f->printline = 0;
    }
  } else if (f->recfm & R_N) {
    if (bom) {
      int32_t wrote = 0;
      int e = hwrite(f, f->bom, f->bomlen, &wrote);
      f->position += wrote;
      if (e != 0) return write_error(f, e);
    }
    f->state &= ~S_BOM;
    add(b, &n, rec, len);
  } else {
    return (int)W_ENOSUP;
  }
  int32_t wrote = 0;
  int e = n > 0 ? hwrite(f, b, n, &wrote) : 0;
  f->position += wrote;
  return e != 0 ? write_error(f, e) : 0;
}
