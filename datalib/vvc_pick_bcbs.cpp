// Picks reusable buffers of a member: a buffer without users, neither
// modified nor in I/O. When too few are found and nothing was written yet,
// modified buffers without users are written and the walk made once more.
#include "vcbuf.h"

namespace {
int pass(WCPF *pf, WCBC **chain, int32_t want, int32_t *found) {
  *chain = nullptr;
  *found = 0;
  for (WCBC *b = pf->agehead; b && (want <= 0 || *found < want); b = b->agenext) {
    if (b->users != 0 || (b->state & (WCBC_MODIFIED | WCBC_INIO))) continue;
    if (b->page > 0) {
      int rc = vc_tree_del(pf, b);
      if (rc) return rc;
    }
    b->page = 0;
    b->pin = 0;
    b->chain = *chain;
    *chain = b;
    ++*found;
  }
  return 0;
}
}  // namespace

extern "C" int vvc_pick_bcbs(WCLF *h, WCBC **chain, int32_t *count) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !chain || !count) return (int)WCEBDPTR;
  int32_t want = *count, found = 0;
  int rc = pass(pf, chain, want, &found);
  if (!rc && want > 0 && found < want) {
    bool wrote = false;
    for (WCBC *b = pf->agehead; b; b = b->agenext) {
      if (b->users != 0 || (b->state & (WCBC_MODIFIED | WCBC_INIO)) != WCBC_MODIFIED) continue;
      rc = h->force ? h->force(h, b) : vc_force_it(h, b, WTSEM_SHARED);
      if (rc) {
        *chain = nullptr;
        *count = found;
        return rc;
      }
      wrote = true;
    }
    if (wrote) rc = pass(pf, chain, want, &found);
  }
  if (rc) {
    *chain = nullptr;
    *count = found;
    return rc;
  }
  *count = found;
  return 0;
}
