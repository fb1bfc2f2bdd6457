// vztxgtab: the single-byte table of a pair from the translation-table
// cache of the transcoding block. The 15 entries are keyed by the two
// encoding numbers (short names are shared by some rows), stamped at each
// use; a miss replaces the least recently used entry. A missing table is
// built, under the cache semaphore, from the session catalog's TRANTAB
// entry of the pair (print-vector slots 6, 7, 9) or else from the UNIC
// entries of the two encodings (__maketran); without a session layer
// (print-vector slot 11 empty) there is none, and *fallback says that the
// general transcoder serves.
#include "vztx.h"

namespace {

bool key_alloc(WZTXGCB *b) {
  if (b->cachekeys && b->cachetables) return true;
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (!sys) return false;
  if (!b->cachekeys) {
    WZTX_CKEY *k = (WZTX_CKEY *)vmalloc_handler(sys, WZTX_CACHESIZE * sizeof(WZTX_CKEY), WM_ZERO);
    if (!k) return false;
    for (int i = 0; i < WZTX_CACHESIZE; i++) memset(k[i].key, ' ', 8);
    b->cachekeys = k;
  }
  if (!b->cachetables) {
    b->cachetables = vmalloc_handler(sys, WZTX_CACHESIZE * 256, WM_ZERO);
    if (!b->cachetables) return false;
  }
  return true;
}

void shortname(int32_t e, char *out) {
  const WZTX_EINFO *r = vztx_row(e);
  memset(out, ' ', 4);
  if (r) memcpy(out, r->shortname.t, (size_t)(r->shortname.len < 4 ? r->shortname.len : 4));
}

// Reads the pair's TRANTAB entry: 0 read, 1 no entry, else the read's code.
wrcode read_pair(WZTXGCB *b, int32_t from, int32_t to) {
  wztx_catopen_fn op = (wztx_catopen_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATOPEN);
  wztx_catread_fn rd = (wztx_catread_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATREAD);
  wztx_catclose_fn cl = (wztx_catclose_fn)(uintptr_t)vztx_pvslot(WZTX_PV_CATCLOSE);
  if (!op || !rd) return 1;
  WZTX_CATREQ req;
  memset(&req, 0, sizeof req);
  req.namelen = 8;
  shortname(from, req.name);
  shortname(to, req.name + 4);
  memcpy(req.type, "TRANTAB ", 8);
  req.one = 1;
  void *entry = nullptr;
  if (op(&req, &entry) != 0) return 1;
  word rq[7] = {qw(b->scratchfwd), 0, 0, 0, 0, 0, 0};
  wrcode rc = rd(entry, rq);
  if (rc == 0) {
    word rq2[7] = {qw(b->scratchrev), 0, 0, 0, 0, 0, 0};
    rc = rd(entry, rq2);
  }
  if (cl) cl(entry);
  b->catalogloads++;
  return rc;
}

}  // namespace

extern "C" wrcode vztxgtab(int32_t from, int32_t to, uint8_t *table, int32_t *fallback) {
  *fallback = 1;
  WZTXGCB *b = vztx_gcb();
  if (!b || b->cachesize != WZTX_CACHESIZE || !key_alloc(b)) return 0;
  WZTX_CKEY *keys = (WZTX_CKEY *)b->cachekeys;
  uint8_t *tables = (uint8_t *)b->cachetables;
  b->cachelookups++;
  if (b->cachestamp == 0xFFFFFFFFu) {
    b->cachestamp = 1;
    for (int i = 0; i < WZTX_CACHESIZE; i++) keys[i].stamp = 0;
  }
  uint32_t stamp = ++b->cachestamp;
  char key[8];
  memcpy(key, &from, 4);
  memcpy(key + 4, &to, 4);
  int victim = 0;
  for (int i = 0; i < WZTX_CACHESIZE; i++) {
    if (memcmp(keys[i].key, key, 8) == 0) {
      keys[i].stamp = stamp;
      memcpy(table, tables + 256 * i, 256);
      *fallback = 0;
      return 0;
    }
    if (keys[i].stamp < keys[victim].stamp) victim = i;
  }
  if (!vztx_pvslot(WZTX_PV_SCOPE)) return 0;
  bool task = gcb_word(GCB_WTSELF) != 0;
  if (task) {
    if (!b->cacheseminit) {
      wtsini(&b->cachesem);
      b->cacheseminit = 1;
    }
    vtsgt(&b->cachesem, 0);
  }
  shortname(from, b->pair[0]);
  shortname(to, b->pair[1]);
  memcpy(b->pair[2], b->pair[1], 4);
  memcpy(b->pair[3], b->pair[0], 4);
  b->cachestate = 0;
  wrcode rc = read_pair(b, from, to);
  if (rc == 1) {
    rc = 0;
    if (__maketran(from, to, b->scratchfwd) != 0) {
      if (task) vtsfr(&b->cachesem);
      return 0;
    }
    if (__maketran(to, from, b->scratchrev) != 0) rc = wrcode(1);
  }
  if (rc == 0) {
    memcpy(table, b->scratchfwd, 256);
    memcpy(tables + 256 * victim, b->scratchfwd, 256);
    memcpy(keys[victim].key, key, 8);
    keys[victim].stamp = stamp;
    b->cachestate = 1;
    *fallback = 0;
  }
  if (task) vtsfr(&b->cachesem);
  return rc;
}
