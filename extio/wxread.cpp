// wxread: reads the next record of an open file through its device read
// method. For a binary file the caller's length is the number of bytes
// wanted (at most LRECL in bytes); for every other format LRECL is asked
// for. Answers the device's code: 0, 2049 end of file, 4105 a record cut,
// 4099 the next file of a concatenation, or a failure.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxread(void *handle, void **record,
                                                                int32_t *len, uint8_t *cc) {
  if (!record || !len) return (int)WXSBDPTR;
  if (VX_MCB *m = vx_mcb(handle)) return vxr_mcb_read(m, record, len);
  VX_FCB *f = vxr_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  if (!(f->omode & VXO_READS)) return (int)WXENORD;
  uint8_t scratch = 0;
  if (!cc) cc = &scratch;
  if (f->recfm & VXR_N) {
    if (*len < 0 || *len > f->lreclb) return (int)WXEBDDLN;
  } else {
    *len = f->lreclb;
  }
  if (!f->dev.read) return (int)W_ENOSUP;  // a slot the file does not offer
  return f->dev.read(f, (uint8_t **)record, len, cc);
}
