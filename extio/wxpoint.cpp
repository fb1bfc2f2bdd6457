// wxpoint: moves to a position token through the device point method.
// Without note/point in the open mode only the start of the file (a token
// whose tag byte is 0) may be asked for.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxpoint(void *handle,
                                                                 const VX_POSTOK *token) {
  if (!token) return (int)WXSBDPTR;
  if (VX_MCB *m = vx_mcb(handle)) return vxr_mcb_point(m, token);
  VX_FCB *f = vxr_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  if (!(f->omode & VXO_NOTE) && token->tag != VX_TOK_START) return (int)W_ENOSUP;
  if (!f->dev.point) return (int)W_ENOSUP;  // a slot the file does not offer
  return f->dev.point(f, token);
}
