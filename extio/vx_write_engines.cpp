// The write engines of buffered disk files and their fast-path twins:
// variable records with their line end (vx_write_var), print records led by
// the string of their carriage code (vx_write_prmod), fixed records padded
// with blanks (vx_write_fixed) and binary pieces (vx_write_bin). The twins
// make the checks of the record service themselves: an over-long record is
// cut (4105) and a print carriage code above 6 is written as 0 (4097).
#include "vx_eng.h"

using namespace vxe;

namespace {

enum { AM_WRITE = 2 };

inline int put(VX_FCB *f, const void *p, int32_t n) {
  if (n <= 0) return 0;
  if (n < f->bufcount) {
    memcpy(f->block + f->bufoff, p, (size_t)n);
    f->bufoff += n, f->bufcount -= n, f->position += n;
    return 0;
  }
  return vx_buf_write(f, p, n);
}

// The byte-order mark still to be written, unless the open said no BOM.
inline int put_bom(VX_FCB *f) {
  if (!(f->state & S_BOM)) return 0;
  f->state &= ~S_BOM;
  if (f->omode & M_NOBOM) return 0;
  return put(f, f->bom, f->bomlen);
}

int write_var(VX_FCB *f, const void *rec, int32_t len) {
  int rc = put_bom(f);
  if (rc != 0) return rc;
  rc = put(f, rec, len);
  const uint8_t *le = nullptr;
  int32_t lelen = 0;
  vx_convert_cc2os(f, 0, &le, &lelen);
  if (rc == 0) rc = put(f, le, lelen);
  f->printline = 0;
  return rc;
}

int write_prmod(VX_FCB *f, const void *rec, int32_t len, int32_t cc) {
  put_bom(f);
  const uint8_t *s = nullptr;
  int32_t slen = 0;
  vx_convert_cc2os(f, cc, &s, &slen);
  int rc = put(f, s, slen);
  f->printline = 1;
  if (rc != 0) return rc;
  return put(f, rec, len);
}

int write_fixed(VX_FCB *f, const void *rec, int32_t len) {
  int rc = put(f, rec, len);
  const VX_CCSTR &pad = f->outbound[8];
  for (int32_t done = len; rc == 0 && done < f->lreclb && pad.len > 0; done += pad.len) {
    int32_t n = f->lreclb - done < pad.len ? f->lreclb - done : pad.len;
    rc = put(f, pad.text, n);
  }
  return rc;
}

int write_bin(VX_FCB *f, const void *rec, int32_t len) {
  put_bom(f);
  return put(f, rec, len);
}

inline int cut(VX_FCB *f, int32_t *len) {
  if (*len > f->lreclb) {
    *len = f->lreclb;
    return ST_TRUNC;
  }
  return 0;
}

template <class Fn> void swap_in(VX_FCB *f, Fn twin) {
  if (f->amvec.fcb) f->amvec.rtn[1] = (void *)twin;
}

}  // namespace

extern "C" int vx_fpwrite_var(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  int w = cut(f, &len);
  int rc = write_var(f, rec, len);
  return rc ? rc : w;
}
extern "C" int vx_write_var(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  swap_in(f, vx_fpwrite_var);
  return write_var(f, rec, len);
}
extern "C" int vx_fpwrite_prmod(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t cc) {
  int w = cut(f, &len);
  if (cc < 0 || cc > 6) {
    cc = 0;
    if (!w) w = ST_BADCC;
  }
  int rc = write_prmod(f, rec, len, cc);
  return rc ? rc : w;
}
extern "C" int vx_write_prmod(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t cc) {
  swap_in(f, vx_fpwrite_prmod);
  return write_prmod(f, rec, len, cc);
}
extern "C" int vx_fpwrite_fixed(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  int w = cut(f, &len);
  int rc = write_fixed(f, rec, len);
  return rc ? rc : w;
}
extern "C" int vx_write_fixed(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  swap_in(f, vx_fpwrite_fixed);
  return write_fixed(f, rec, len);
}
extern "C" int vx_fpwrite_bin(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  int w = cut(f, &len);
  int rc = write_bin(f, rec, len);
  return rc ? rc : w;
}
extern "C" int vx_write_bin(VX_FCB *f, const uint8_t *rec, int32_t len, int32_t) {
  swap_in(f, vx_fpwrite_bin);
  return write_bin(f, rec, len);
}
