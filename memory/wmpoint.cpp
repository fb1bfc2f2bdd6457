// wmpoint: positions a memory file. Record mode: 1 to records + 1, 0 the
// first record, -1 after the last, -2 empties the file. Byte mode: a byte
// offset, -1 the end, -2 empties the stream.
#include "wmfile.h"

static wrcode empty_records(WMHD *h) {
  if (h->nrecs > 1 && h->recpool) {
    wmpoold(h->recpool);
    h->recpool = nullptr;
    for (word i = 0; i < h->nbc; i++) h->bcs[i].buf = nullptr;
  }
  for (word i = 0; i < h->nbc; i++) {
    h->bcs[i].rec = 0;
    h->bcs[i].inuse = 0;
    h->bcs[i].flags = 0;
  }
  h->nrecs = 0;
  h->nextrec = 1;
  memset(h->slotidx, 0, (size_t)h->slots * 4);
  return wmf_drop_spill(h);
}

static wrcode point_bytes(WMHD *h, int32_t position) {
  WMHD *rf = h->recfile;
  if (position == -2) {
    wrcode rc = wmpoint(rf, -2);
    if (rc) return rc;
    h->bpos = h->blen = 0;
    h->boffset = h->recsize;
    h->nextrec = 1;
    h->curbuf = nullptr;
    h->currec = 0;
    h->bstate = 0;
    return 0;
  }
  if (position == -1) position = h->blen;
  if (position < 0 || h->recsize <= 0) return WMEBDPOS;
  int32_t k = position / h->recsize + 1;
  wrcode rc = wmpoint(rf, k);
  if (rc) return rc;
  h->bpos = position;
  h->boffset = position % h->recsize;
  h->bstate = WMB_REPOS;
  if (k != h->currec || !h->curbuf) {
    h->bstate |= WMB_REFETCH;
    h->nextrec = k;
  } else {
    h->nextrec = k + 1;  // the current buffer stays; the record after it comes next
  }
  return 0;
}

extern "C" wrcode wmpoint(void *handle, int32_t position) {
  WMHD *h = wm_hd(handle);
  if (!h) return WMEBDHND;
  if (h->mode & WMF_BYTES) return point_bytes(h, position);
  if (position == -2) return empty_records(h);
  if (position == 0) position = 1;
  else if (position == -1) position = h->nrecs + 1;
  if (position < 1 || position > h->nrecs + 1) return wmerc(h, WMEBDPOS);
  h->nextrec = position;
  return 0;
}
