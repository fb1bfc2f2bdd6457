// vx_lrecl: the callback of the system option LRECL, which keeps its value
// in the LRECL of sysin_bag, the private bag of the system options, made in
// the global pool on first use. No open reads that bag.
#include "extio.h"
#include "options.h"

HX_BAG *sysin_bag = nullptr;

extern "C" wrcode vx_lrecl(WYR_CALLBACK *cb) {
  if (!cb) return 0;
  if (!sysin_bag) sysin_bag = vx_new_hostbag(vx_global_pool(), nullptr);
  if (sysin_bag) sysin_bag->lrecl = (int32_t)cb->value;
  return 0;
}
