// wxpos2r: the record number of a token. Binary files: the byte offset,
// which must fit in 32 signed bits. Fixed files: offset / LRECL + 1, for an
// offset on a record boundary only.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxpos2r(void *handle, int32_t *record,
                                                                 const VX_POSTOK *token) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f || !token || !record) return (int)WXSBDPTR;
  word kind = f->recfm & (VXR_N | VXR_F);
  int64_t off = vxr_token_offset(token);
  if (kind == VXR_N) {
    if (off < INT32_MIN || off > INT32_MAX) return (int)WXEIOERR;
    *record = (int32_t)off;
    return 0;
  }
  if (kind != VXR_F) return (int)W_ENOSUP;
  int64_t l = f->lreclb;
  if (l <= 0 || off < 0 || off % l != 0) return (int)WXEBDPNT;
  int64_t n = off / l + 1;
  if (n > INT32_MAX) return (int)WXEBDRNO;
  *record = (int32_t)n;
  return 0;
}
