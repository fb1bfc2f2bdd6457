// vx_note: the position token of the next record of a buffered file. A
// print file first discards the rest of a cut record, or ends the open line
// of a print file being written. Its twin vx_fpnote is the same without
// taking the access-method vector's note entry.
#include "vx_eng.h"

using namespace vxe;

namespace {
int note(VX_FCB *f, VX_POSTOK *token) {
  int rc = 0;
  if (f->recfm & R_P) {
    if ((f->state & S_TRUNC) && !(f->state & S_EOF)) {
      rc = vx_buf_read_trunc(f);
    } else if (f->printline && writes(f)) {
      int32_t code = 0;  // a file being written ends its line as a new line
      const uint8_t *s = nullptr;
      int32_t slen = 0;
      vx_convert_cc2os(f, code, &s, &slen);
      if (slen > 0) rc = f->dev.write(f, nullptr, 0, code);
      f->printline = 0;
    }
  }
  put_token(token, 'x', f->position);
  return rc;
}
}  // namespace

extern "C" int vx_fpnote(VX_FCB *f, VX_POSTOK *token) { return note(f, token); }
extern "C" int vx_note(VX_FCB *f, VX_POSTOK *token) {
  if (f->amvec.fcb) f->amvec.rtn[2] = (void *)vx_fpnote;
  return note(f, token);
}
