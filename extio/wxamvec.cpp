// wxamvec: the access-method vector of a buffered disk file, which an
// image may call without the supervisor vector; refused (0x8000080b) for a
// file whose vector was not filled.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxamvec(void *handle, VX_AMVEC **vector) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f || !vector) return (int)WXSBDPTR;
  VX_AMVEC *v = &f->amvec;
  if (v->fcb != f) return (int)W_ENOSUP;
  *vector = v;
  return 0;
}
