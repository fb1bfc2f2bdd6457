// Frees buffers of a member: picks them (writing modified ones when it must),
// releases their storage and their blocks. The count returned is the number
// really freed.
#include "vcbuf.h"

extern "C" int vvc_rand_free_bcbs(WCLF *h, int32_t *count) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !count) return (int)WCEBDPTR;
  WCBC *chain = nullptr;
  int32_t c = *count;
  int rc = h->pick ? h->pick(h, &chain, &c) : vvc_pick_bcbs(h, &chain, &c);
  if (rc) {
    *count = 0;
    return rc;
  }
  // Picked buffers are free ones only, so all of them being picked means no
  // buffer of the member is in use: the list and the tree can simply go.
  int32_t onlist = 0;
  for (WCBC *b = pf->agehead; b; b = b->agenext) onlist++;
  bool all = c > 0 && c == onlist && c == pf->bufcount;
  for (WCBC *b = chain; b; b = b->chain) vc_release_storage(pf, b);
  if (all) {
    pf->root = nullptr;
    pf->agehead = pf->agefirst = pf->ageins = pf->agetail = nullptr;
  }
  int32_t freed = 0;
  while (chain) {
    WCBC *b = chain;
    chain = b->chain;
    if (!all) WCUNLINK(pf, b);
    vc_free_bcb(b);
    freed++;
  }
  *count = freed;
  return 0;
}
