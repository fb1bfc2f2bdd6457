// wxnote: the position token of the next record, from the device note
// method; only for files opened with note/point allowed.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxnote(void *handle, VX_POSTOK *token) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f || !token) return (int)WXSBDPTR;
  if (!(f->omode & VXO_NOTE)) return (int)W_ENOSUP;
  if (!f->dev.note) return (int)W_ENOSUP;  // a slot the file does not offer
  return f->dev.note(f, token);
}
