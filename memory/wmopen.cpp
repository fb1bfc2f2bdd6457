// wmopen: opens a memory file of fixed records or a byte stream for a REB.
// Record size: 0 the largest optimal page size, 1 the minimum, other sizes
// rounded up to the minimum and capped at the maximum, from the WORK
// library's limits when the library hook sends the file there, else from
// the member services' default limits (so a file never has size 0).
#include "wmfile.h"

// Puts the file on the REB's list (slot 35), making the list on first use.
static wrcode register_file(WMHD *h) {
  WTREB *reb = h->reb;
  word *slot = wtrslot(reb, WTK_MEMFILES);
  if (!slot) return W_ENOMEM;
  bool made = false;
  WMFLIST *l = qp<WMFLIST>(*slot);
  if (!l) {
    l = (WMFLIST *)vmalloc_handler(reb->pool, sizeof *l, WM_ZERO);
    if (!l) return W_ENOMEM;
    wtsini(&l->sem);
    if (*slot) {  // another task stored one meanwhile
      vmfree_handler(reb->pool, l, sizeof *l, 0);
      l = qp<WMFLIST>(*slot);
    } else {
      if (wtrscln(reb, WTK_MEMFILES, vmfclean, nullptr) != 0) {
        vmfree_handler(reb->pool, l, sizeof *l, 0);
        return W_ENOMEM;
      }
      *slot = qw(l);
      made = true;
    }
  }
  int rc = vtsgt(&l->sem, 0);
  if (wrc_is_error((uint32_t)rc)) {
    if (made) {
      *slot = 0;
      wtrscln(reb, WTK_MEMFILES, nullptr, nullptr);
      vmfree_handler(reb->pool, l, sizeof *l, 0);
    }
    return rc;
  }
  h->next = l->first;
  l->first = h;
  vtsfr(&l->sem);
  return 0;
}

static void free_open(WMHD *h) {
  WMPOOL *pool = h->reb->pool;
  if (h->bcs) vmfree_handler(pool, h->bcs, h->nbc * (word)sizeof(WMBC), 0);
  if (h->slotidx) vmfree_handler(pool, h->slotidx, (word)h->slots * 4, 0);
  memset(h->eye, 0, 4);
  vmfree_handler(pool, h, sizeof(WMHD), 0);
}

extern "C" wrcode wmopen(void **handle, int32_t *recsize, int32_t slots, word mode, WTREB *reb) {
  if (!handle) return WMEBDHND;
  *handle = nullptr;
  if (!reb || !reb->pool) return W_ENOMEM;
  bool bytes = (mode & WMF_BYTES) != 0;
  if (!bytes && (!recsize || *recsize < 0 || slots < 1)) return WMSBDLEN;
  if (!bytes && (uint32_t)slots > 0x3FFFFFFFu) return W_ENOMEM;  // the slot index could not be sized
  WMPOOL *pool = reb->pool;
  WMHD *h = (WMHD *)vmalloc_handler(pool, sizeof(WMHD), WM_ZERO);
  if (!h) return W_ENOMEM;
  memcpy(h->eye, "WMHD", 4);
  h->mode = mode;
  h->nextrec = 1;
  h->reb = reb;

  if (bytes) {
    void *rf = nullptr;
    int32_t size = 0;
    wrcode rc = wmopen(&rf, &size, 1, WMF_RECFILE, reb);
    if (rc) {
      free_open(h);
      return rc;
    }
    h->recfile = static_cast<WMHD *>(rf);
    h->recsize = size;
    h->bufsize = recsize ? *recsize : 0;
    h->boffset = size;
    *handle = h;
    return 0;
  }

  h->slots = slots;
  h->nbc = WM_MEMRECS;
  h->spillbufs = slots > (int32_t)WM_MEMRECS ? slots : (int32_t)WM_MEMRECS;
  wmf_name(h);

  word limits[WCV_COUNT];
  if (wmf_libhook(h) == 0) {
    WC_OPENREQ req;
    memset(&req, 0, sizeof req);
    req.member = reinterpret_cast<WC_MEMBER *>(h->name);
    req.mode = 2;
    req.task = reb;
    int rc = wcvfout(&req, limits);
    if (rc) {
      wmerc(h, rc);
      free_open(h);
      return rc;
    }
  } else {
    wmf_default_limits(limits);
  }
  h->recsize = wmf_pick_size(*recsize, limits);
  *recsize = h->recsize;

  h->slotidx = (word *)vmalloc_handler(pool, (word)slots * 4, WM_ZERO);
  h->bcs = h->slotidx ? (WMBC *)vmalloc_handler(pool, WM_MEMRECS * sizeof(WMBC), WM_ZERO) : nullptr;
  if (!h->bcs) {
    free_open(h);
    return W_ENOMEM;
  }
  for (word i = 0; i < WM_MEMRECS; i++) {
    memcpy(h->bcs[i].eye, "WMBC", 4);
    h->bcs[i].next = i + 1 < WM_MEMRECS ? &h->bcs[i + 1] : nullptr;
    h->bcs[i].prev = i ? &h->bcs[i - 1] : nullptr;
  }
  wrcode rc = register_file(h);
  if (rc) {
    wmerc(h, rc);
    free_open(h);
    return rc;
  }
  *handle = h;
  return 0;
}
