// wxpos2b: the byte number (offset + 1) of a token of a binary-stream file.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxpos2b(void *handle, double *byte,
                                                                 const VX_POSTOK *token) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f || !token || !byte) return (int)WXSBDPTR;
  if (!(f->recfm & VXR_BIN)) return (int)W_ENOSUP;
  double b = (double)vxr_token_offset(token) + 1.0;
  memcpy(byte, &b, sizeof b);
  return 0;
}
