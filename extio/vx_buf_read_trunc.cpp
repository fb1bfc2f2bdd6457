// vx_buf_read_trunc: discards the rest of an over-long record of a buffered
// file, up to and including its terminator. Variable records end only at
// the line end (in CRLF mode a bare carriage return is data, as it is in
// the record scan); print records also at a form feed or a carriage return,
// which set the pending carriage code of the next record.
#include "vx_eng.h"

using namespace vxe;

namespace {
// Refills an empty buffer from its start: 0, 1 at end of file, else a code.
int refill(VX_FCB *f, const Src &b) {
  if (f->state & S_EOF) return 1;
  int32_t got = 0;
  int st = hread(f, b.buf, b.readlen > 0 ? b.readlen : b.cap, &got);
  if (st == HX_SEOF) {
    f->state |= S_EOF;
    return 1;
  }
  if (st != 0 && st != HX_SSHORT) return (int)WXEIOERR;
  f->bufoff = 0, f->bufcount = got;
  return 0;
}
}  // namespace

int vxe::eng_trunc(VX_FCB *f, const Src &b) {
  bool print = (f->recfm & R_P) != 0;
  int32_t w = f->inbound[0].len > 0 ? f->inbound[0].len : 1;
  while (f->state & S_TRUNC) {
    if (f->bufcount == 0) {
      int rc = refill(f, b);
      if (rc == 1) {
        f->state &= ~S_TRUNC;
        return 0;
      }
      if (rc != 0) return rc;
    }
    const uint8_t *p = b.buf + f->bufoff;
    int32_t n = f->bufcount, i = 0;
    int kind = -1;
    for (; i < n; i += w) {
      if (in_at(f, 0, p + i, n - i)) kind = 0;
      else if (print && in_at(f, 1, p + i, n - i)) kind = 1;
      else if (print && in_at(f, 2, p + i, n - i)) kind = 2;
      if (kind >= 0) break;
    }
    if (kind < 0) {
      f->position += n;
      f->bufoff += n, f->bufcount = 0;
      continue;
    }
    f->state &= ~S_TRUNC;
    int32_t used = i + f->inbound[kind].len;
    f->bufoff += used, f->bufcount -= used, f->position += used;
    f->pendcc = kind == 1 ? VX_CC_NEWPAGE : kind == 2 ? VX_CC_CR : 0;
    if (kind == 2 && crlf(f)) {
      if (f->bufcount == 0) {
        int rc = refill(f, b);
        if (rc > 1) return rc;
        if (rc == 1) return 0;
      }
      if (in_at(f, 0, b.buf + f->bufoff, f->bufcount)) {
        int32_t l = f->inbound[0].len;
        f->bufoff += l, f->bufcount -= l, f->position += l;
        f->pendcc = 0;
      }
    }
  }
  return 0;
}

extern "C" int vx_buf_read_trunc(VX_FCB *f) {
  if (!(f->state & S_TRUNC)) return 0;
  return eng_trunc(f, Src{f->block, f->bufsize, f->blksize});
}
