// vcbagopt_filelocks: FILELOCKS=NONE, FAIL or CONTINUE of a library bag,
// stored as 1, 2 or 4. FAIL is refused while the system-wide FILELOCKS
// option is NONE (the member-engine block's mode). A missing, empty or unknown value, or a refusal: the token
// is marked, the name's inserts left, and 24 answered.
#include "vcbag.h"

namespace {
bool vc_system_locks_none() {
  HC_GCB *h = hc_gcb();
  int32_t mode = h && h->filelocks ? h->filelocks : (int32_t)hc_lockmode_engines;
  return mode == VC_LOCK_NONE;
}
}  // namespace

extern "C" wrcode vcbagopt_filelocks(YS_TOKEN *kw, void *tokctx, const YB_RECORD *rec, word,
                                     WMPOOL *, int32_t *count, void *block) {
  *count += 2;
  YS_TOKEN *bad = kw;
  YS_TOKEN *eq = vc_token_after(tokctx, kw);
  if (eq && eq->kind == YS_TSPECIAL && eq->len == 1 && eq->text[0] == '=') {
    bad = eq;
    YS_TOKEN *v = vc_token_after(tokctx, eq);
    if (v && v->kind != YS_TEND && !(v->kind == YS_TSPECIAL && v->len && v->text[0] == ';')) {
      *count += 1;
      bad = v;
      int32_t value = 0;
      if (v->len > 0) {
        if (wzstcom(v->text, v->len, "NONE", 4) == 0) value = VC_LOCK_NONE;
        else if (wzstcom(v->text, v->len, "FAIL", 4) == 0) value = VC_LOCK_FAIL;
        else if (wzstcom(v->text, v->len, "CONTINUE", 8) == 0) value = VC_LOCK_CONTINUE;
      }
      if (value == VC_LOCK_FAIL && vc_system_locks_none()) value = 0;
      if (value) {
        memcpy((char *)block + rec->offset, &value, 4);
        return 0;
      }
    }
  }
  bad->mark = 1;
  vc_bag_inserts(kw);
  return YB_BADVALUE;
}
