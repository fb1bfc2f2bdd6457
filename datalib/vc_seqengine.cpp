// vc_seqengine: SEQENGINE's notify routine: a non-empty value becomes the
// 8-character engine name, cut or blank padded; the name is upper-cased.
#include "datalib.h"
#include "options.h"
#include "util.h"

extern "C" wrcode vc_seqengine(WYR_CALLBACK *cb) {
  VC_GCB *g = vc_gcb();
  if (!g || !cb) return 0;
  if ((int32_t)cb->vlen > 0 && cb->value) vzmp(qp<const char>(cb->value), (int32_t)cb->vlen, g->seqengine, 8);
  wzstrup(g->seqengine, 8);
  return 0;
}
