// vx_recfm: the callback of the system option RECFM. The value's first
// letter sets the RECFM word of sysin_bag (N also makes it binary with a
// record length of 256); any other letter frees the bag.
#include "extio.h"
#include "options.h"

extern "C" wrcode vx_recfm(WYR_CALLBACK *cb) {
  const char *v = cb ? qp<const char>(cb->value) : nullptr;
  char c = v && cb->vlen > 0 ? v[0] : 0;
  if (c >= 'a' && c <= 'z') c = (char)(c - 'a' + 'A');
  word recfm = 0;
  switch (c) {
    case 'D': recfm = HXR_D; break;
    case 'F': recfm = HXR_F; break;
    case 'N': recfm = HXR_N; break;
    case 'P': recfm = HXR_P; break;
    case 'V': recfm = HXR_V; break;
  }
  if (!recfm) {
    vx_free_hostbag(sysin_bag);
    sysin_bag = nullptr;
    return 0;
  }
  if (!sysin_bag) sysin_bag = vx_new_hostbag(vx_global_pool(), nullptr);
  if (!sysin_bag) return 0;
  sysin_bag->recfm = recfm;
  if (recfm == HXR_N) {
    sysin_bag->flags |= HXB_BINARY;
    sysin_bag->lrecl = 256;
  }
  return 0;
}
