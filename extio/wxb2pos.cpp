// wxb2pos: the token of a byte number (1-based, truncated toward zero) of
// a binary-stream file.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxb2pos(void *handle, double byte,
                                                                 VX_POSTOK *token) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f || !token) return (int)WXSBDPTR;
  if (!(f->recfm & VXR_BIN)) return (int)W_ENOSUP;
  // A number that is not one, or outside what a 64-bit offset holds, names
  // no byte of any file.
  if (!(byte >= 1.0 && byte < 9.2e18)) return (int)WXEBDBPS;
  vxr_token_set(token, (int64_t)byte - 1);
  return 0;
}
