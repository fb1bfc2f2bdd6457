// Changes the number of buffers of a handle's member: a total of minimum
// plus extra below 1 frees that many buffers, else the scheme's create
// routine makes them. The member's buffer count moves by the buffers really
// made or freed.
#include "vcbuf.h"

extern "C" int wccnob(void *handle, int count, int *out) {
  WCLF *h = vc_handle(handle);
  WCPF *pf = vc_handle_member(h);
  if (!pf || !out) return (int)WCEBDPTR;
  vtsgt(&pf->pagesem, 0);
  int64_t total = (int64_t)count + *out;
  int rc;
  if (total < 1) {
    int32_t c = total < -0x7fffffff ? 0x7fffffff : (int32_t)-total;
    vtsgt(&pf->treesem, 0);
    rc = h->free ? h->free(h, &c) : vvc_rand_free_bcbs(h, &c);
    pf->bufcount -= c;
    vtsfr(&pf->treesem);
  } else if (pf->status & WCPF_S_UNUSABLE) {
    wrmksub(1, pf->identity, 64u);
    rc = (int)0x80003818u;
  } else {
    int32_t x = *out;
    vtsgt(&pf->treesem, 0);
    rc = h->create ? h->create(h, count, &x) : vvc_rand_create_bcbs(h, count, &x);
    // The create routine answers the number made; beyond the minimum for the caller.
    if (rc >= 0 || x > 0) pf->bufcount += x;
    *out = x > count ? x - count : 0;
    vtsfr(&pf->treesem);
  }
  vtsfr(&pf->pagesem);
  return rc;
}
