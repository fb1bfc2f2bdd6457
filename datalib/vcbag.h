// Internals of the library and member option bags.
#pragma once
#include "vcint.h"

// The pool of the option texts: the one the generic text handler takes
// them from (the system pool, length plus 8).
static inline WMPOOL *vc_textpool() {
  return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
}
static inline void vc_free_text(char *t, int32_t len) {
  if (t) vmfree_handler(vc_textpool(), t, (uint32_t)len + 8, 0);
}
// The token services of the session layer.
static inline YS_TOKEN *vc_next_token(void *ctx) {
  ys_next_fn f = yp_slot<ys_next_fn>(YP_STKNEXT);
  return f ? f(ctx) : nullptr;
}
static inline YS_TOKEN *vc_token_after(void *ctx, YS_TOKEN *prev) {
  ys_after_fn f = yp_slot<ys_after_fn>(YP_STKAFTER);
  return f ? f(ctx, prev, 0) : nullptr;
}
// The two inserts of a refused option: the name's length as a 4-byte
// integer, then the name with a terminating zero.
void vc_bag_inserts(const YS_TOKEN *kw);
// A text of some record on a library's chain other than except.
bool vc_text_shared(const char *text, const VC_LIBOPTS *except);
