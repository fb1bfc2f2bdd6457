// vc_failtype: FAILTYPE's notify routine: the value, cut to the 8-character
// field or blank padded, upper-cased. Nothing here reads it; images may.
#include "datalib.h"
#include "options.h"
#include "util.h"

extern "C" wrcode vc_failtype(WYR_CALLBACK *cb) {
  VC_GCB *g = vc_gcb();
  if (!g || !cb) return 0;
  int32_t n = (int32_t)cb->vlen;
  vzmp(n > 0 ? qp<const char>(cb->value) : "", n > 0 ? n : 0, g->failtype, 8);
  wzstrup(g->failtype, 8);
  return 0;
}
