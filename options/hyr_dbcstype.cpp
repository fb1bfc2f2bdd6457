// hyr_dbcstype: the validate callback of DBCSTYPE: one of the host's ten
// values exactly (the option is upper-cased before), else WYEBOPVX.
#include "wyrnls.h"

extern "C" wrcode hyr_dbcstype(WYR_CALLBACK *cb) {
  const char *v = qp<const char>(cb->value);
  int32_t len = v ? (int32_t)cb->vlen : 0;
  for (const char *t : dbcstype_vals)
    if ((int32_t)strlen(t) == len && memcmp(t, v, (size_t)len) == 0) return 0;
  return WYEBOPVX;
}
