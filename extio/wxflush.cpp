// wxflush: writes out what the file holds through the device flush method.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxflush(void *handle) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  if (!f->dev.flush) return (int)W_ENOSUP;  // a slot the file does not offer
  return f->dev.flush(f);
}
