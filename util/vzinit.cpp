// vzinit: set-up of the utilities block. Its eye-catcher is written, the
// special-missing list becomes the single period, and the host-information
// block takes its defaults and then the host's values. The transcoding
// block gets the kernel's converter from the host encoding of file names
// (62) to 32-bit characters. "QELWZX  " becomes the image of module 2 and
// "QELWZTX " that of module 21 (flags 2: a missing image shows at the first
// call); the answer is the result of the second installation.
#include "util.h"
#include "supervisor.h"

extern "C" int vzinit(void) {
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  if (!vz) return 0;
  memcpy(vz->eye, VZ_GCB_EYE, 8);
  memset(vz->specmiss, 0, sizeof vz->specmiss);
  vz->specmiss[0] = '.';
  vzhidflt(vz);
  hzinit(vz);
  WZTXGCB *tx = vztx_gcb();
  zn_handle *zn = vztx_zn();
  if (tx && !tx->further && zn && zn->ops && zn->ops->converter_create)
    tx->further = zn->ops->converter_create(zn, WZTX_WLT1, WZTX_UTF32LE);
  if (!gcb_word(GCB_MODNAME)) return 0;  // no module name table: the image manager is not set up
  wiinstl(VI_MWZX, "QELWZX  ", 2);
  return wiinstl(VI_MWZTX, "QELWZTX ", 2);
}
