// wxwrite: writes one record through the device write method. A carriage
// code above 6 is written as 0 (warning 4097); a record longer than LRECL in
// bytes is cut (warning 4105). A failure of the device beats both warnings,
// and the cut beats the code warning.
#include "vxrec.h"

extern "C" __attribute__((force_align_arg_pointer)) int wxwrite(void *handle, const void *record,
                                                                 int32_t len, int32_t cc) {
  VX_FCB *f = vxr_fcb(handle);
  if (!f) return (int)WXSBDPTR;
  int warn = 0;
  if (cc < 0 || cc > 6) {
    cc = 0;
    warn = WXWBDCC;
  }
  if (!(f->omode & VXO_WRITES)) return (int)WXENOWRT;
  if (len < 0 || (len > 0 && !record)) return (int)WXSBDPTR;
  if (len > f->lreclb) {
    len = f->lreclb;
    warn = WXWTRUNC;
  }
  if (!f->dev.write) return (int)W_ENOSUP;  // a slot the file does not offer
  int rc = f->dev.write(f, (const uint8_t *)record, len, cc);
  return rc != 0 ? rc : warn;
}
