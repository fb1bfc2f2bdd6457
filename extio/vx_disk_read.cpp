// vx_disk_read: one record of an unbuffered disk file, by the same rules as
// the buffered engines, so that the same bytes give the same records. The
// record is read into the input record buffer; afterwards the host file is
// set to the end of what the record consumed, so that the file position
// and the next read always agree. vx_disk_read_trunc discards the rest of a
// cut record the same way.
#include "vx_eng.h"

using namespace vxe;

namespace {

Src inrec(VX_FCB *f) { return Src{f->inrec, f->lreclb + f->termres, 0}; }

// Drops read-ahead bytes and puts the host file at the logical position.
int resync(VX_FCB *f) {
  if (f->bufcount <= 0) {
    f->bufcount = 0, f->bufoff = 0;
    return 0;
  }
  f->bufcount = 0, f->bufoff = 0;
  f->state &= ~S_EOF;
  int64_t pos = 0;
  return hseek(f, f->position, 0, &pos) == 0 ? 0 : (int)WXEIOERR;
}

}  // namespace

extern "C" int vx_disk_read(VX_FCB *f, uint8_t **rec, int32_t *len, uint8_t *cc) {
  int fmt;
  if (f->recfm & R_P) fmt = FMT_P;
  else if (f->recfm & R_V) fmt = FMT_V;
  else if (f->recfm & R_F) fmt = FMT_F;
  else if (f->recfm & R_N) fmt = FMT_N;
  else {
    *rec = nullptr, *len = 0;
    return (int)W_ENOSUP;
  }
  if (!f->inrec) {
    *rec = nullptr, *len = 0;
    return (int)WXENORD;
  }
  int rc = eng_read(f, inrec(f), fmt, rec, len, cc);
  int s = resync(f);
  if (s != 0 && (rc == 0 || rc == ST_TRUNC)) {
    *rec = nullptr, *len = 0;
    return s;
  }
  return rc;
}

extern "C" int vx_disk_read_trunc(VX_FCB *f) {
  if (!(f->state & S_TRUNC) || !f->inrec) return 0;
  int rc = eng_trunc(f, inrec(f));
  int s = resync(f);
  return rc ? rc : s;
}
