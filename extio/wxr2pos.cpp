// wxr2pos: the token of a record number. Binary files: the number is the
// byte offset. Fixed files: record n (from 1) begins at (n - 1) x LRECL.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxr2pos(void *handle, int32_t record,
                                                                 VX_POSTOK *token) {
  if (!token) return (int)WXSBDPTR;
  if (VX_MCB *m = vx_mcb(handle)) return vxr_mcb_r2pos(m, record, token);
  VX_FCB *f = vxr_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  word kind = f->recfm & (VXR_N | VXR_F);
  if (kind == VXR_N) {
    vxr_token_set(token, (int64_t)record);
    return 0;
  }
  if (kind != VXR_F) return (int)W_ENOSUP;
  if (record <= 0) return (int)WXEBDRNO;
  vxr_token_set(token, ((int64_t)record - 1) * (int64_t)f->lreclb);
  return 0;
}
