// vx_disk_note and vx_disk_point: positions of an unbuffered disk file. An
// open print line is ended first; a host write or seek that fails is
// answered with 0x8000101a. Back at the start the byte-order mark is armed
// again, except in append mode and in an update of a file that held data.
#include "vx_eng.h"

using namespace vxe;

namespace {
int end_line(VX_FCB *f) {
  if (!((f->recfm & R_P) && f->printline && writes(f))) return 0;
  f->printline = 0;
  const uint8_t *s = nullptr;
  int32_t slen = 0;
  vx_convert_cc2os(f, 0, &s, &slen);
  if (slen <= 0) return 0;
  int32_t wrote = 0;
  int e = hwrite(f, s, slen, &wrote);
  f->position += wrote;
  return e != 0 ? (int)WXEIOERR : 0;
}
}  // namespace

extern "C" int vx_disk_note(VX_FCB *f, VX_POSTOK *token) {
  int rc = end_line(f);
  if ((f->state & S_TRUNC) && !(f->state & S_EOF)) {
    int t = vx_disk_read_trunc(f);
    if (rc == 0 && t != 0) rc = (int)WXEIOERR;
  }
  put_token(token, 'x', f->position);
  return rc;
}

extern "C" int vx_disk_point(VX_FCB *f, const VX_POSTOK *token) {
  uint8_t tag = 0;
  int64_t off = 0;
  get_token(token, &tag, &off);
  int rc = end_line(f);
  f->state &= ~(S_EOF | S_TRUNC);
  f->bufcount = 0, f->bufoff = 0;
  int64_t pos = 0;
  int s = tag == 0 ? hseek(f, 0, 0, &pos) : tag == 255 ? hseek(f, 0, 2, &pos) : hseek(f, off, 0, &pos);
  if (s == 0) {
    f->position = pos;
    if (pos == 0 && !(f->omode & M_NOBOM) && bom_encoding(f) && !(f->omode & M_APP) &&
        !(f->state & VXS_NONEMPTY) && !(f->recfm & R_F))
      f->state |= S_BOM;
  } else if (rc == 0) {
    rc = (int)WXEIOERR;
  }
  return rc;
}
