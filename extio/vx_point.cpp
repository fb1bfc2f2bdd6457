// vx_point: moves a buffered file to a position token (tag 0 the start, 255
// the end, else the token's byte offset). A file being written ends its
// print line and is flushed first. Back at the start, the byte-order mark is
// armed again for the next write, except where it would land on data that
// stays: in append mode, or in an update of a file that held data at open.
#include "vx_eng.h"

using namespace vxe;

namespace {
int point(VX_FCB *f, const VX_POSTOK *token) {
  int frc = 0;
  uint8_t tag = 0;
  int64_t off = 0;
  get_token(token, &tag, &off);
  if (writes(f)) {
    if ((f->recfm & R_P) && f->printline) {
      int32_t code = 0;
      const uint8_t *s = nullptr;
      int32_t slen = 0;
      vx_convert_cc2os(f, code, &s, &slen);
      if (slen > 0) frc = f->dev.write(f, nullptr, 0, code);
      f->printline = 0;
    }
    int rc = f->dev.flush(f);
    if (frc == 0) frc = rc;
    f->bufoff = 0, f->bufcount = f->bufsize;
  } else {
    f->bufoff = f->bufsize, f->bufcount = 0;
  }
  f->state &= ~(S_EOF | S_TRUNC);
  int64_t pos = 0;
  int src = tag == 0 ? hseek(f, 0, 0, &pos) : tag == 255 ? hseek(f, 0, 2, &pos) : hseek(f, off, 0, &pos);
  if (src == 0) f->position = pos;
  if (src == 0 && pos == 0 && !(f->omode & M_NOBOM) && bom_encoding(f) && !(f->omode & M_APP) &&
      !(f->state & VXS_NONEMPTY) && !(f->recfm & R_F))
    f->state |= S_BOM;
  if (frc != 0) return frc;
  return src != 0 ? (int)WXEIOERR : 0;
}
}  // namespace

extern "C" int vx_fppoint(VX_FCB *f, const VX_POSTOK *token) { return point(f, token); }
extern "C" int vx_point(VX_FCB *f, const VX_POSTOK *token) {
  if (f->amvec.fcb) f->amvec.rtn[3] = (void *)vx_fppoint;
  return point(f, token);
}
