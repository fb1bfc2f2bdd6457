// hclbinq: the engine pre-check of a library listing. An option list with
// a token that begins "MVS" settles it at once (the engine name stays);
// a tape or pipe library takes the default sequential engine; any other
// library answers 0x80b: the caller lists it to find its engine.
#include "datalib.h"
#include "options.h"

extern "C" int hclbinq(word, const char *path, int32_t len, char *engine, void *tokctx) {
  if (tokctx) {
    ys_next_fn next = yp_slot<ys_next_fn>(YP_STKNEXT);
    ys_after_fn after = yp_slot<ys_after_fn>(YP_STKAFTER);
    YS_TOKEN *t = next ? next(tokctx) : nullptr;
    for (int guard = 0; t && guard < 10000; guard++) {
      if (t->kind == YS_TEND || (t->len > 0 && t->text[0] == ';')) break;
      if (t->len >= 3 && memcmp(t->text, "MVS", 3) == 0) return 0;
      t = after ? after(tokctx, t, 0) : nullptr;
    }
  }
  int32_t kind = HC_DISK, n = len;
  hc_device(path, &n, engine, nullptr, nullptr, &kind);
  if (kind == HC_TAPE || kind == HC_PIPE) {
    VC_GCB *g = vc_gcb();
    if (g && engine) memcpy(engine, g->seqengine, 8);
    return 0;
  }
  return 0x80b;
}
