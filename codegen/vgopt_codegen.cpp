// Notify routine of CODEGEN: once the generator is initialised, every value
// (truncated toward zero) switches module 29 between the built-in vector and
// the image QELWGI.
#include "vg.h"

extern "C" wrcode vgopt_codegen(WYR_CALLBACK *cb) {
  (void)cb;
  CGCB *cg = gcb_ptr<CGCB>(GCB_CGCB);
  if (!cg || !(cg->flags & CG_INIT)) return 0;
  double v = 0;
  if (wyrnget("CODEGEN", 7, 0, 0, 0, &v, nullptr) != 0) v = 1;
  vgcgon((int32_t)v);
  return 0;
}
