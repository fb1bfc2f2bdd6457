// Puddles: the pieces of lakes that a pool owns.
#include "vm.h"

namespace {
// A puddle record must go back to the cache it came from, so cacheset has to stay zero or nonzero
// for as long as the pool has puddles.
inline int c_pudl(WMPOOL *p) { return p->cacheset ? VMC_TSPUDL : VMC_PUDL; }

void fill(void *a, uint32_t n) {
  VM_GCB *g = vm_g();
  uint8_t pat[8];
  memcpy(pat, g->freefill, 8);
  uint8_t *b = (uint8_t *)a;
  for (uint32_t i = 0; i < n; i++) b[i] = pat[i & 7];
}
// The owner's held bytes and their peak are shared with the owner's
// thread-safe pools, which change them from other threads.
void owner_held(WMPLIST *pl, int32_t n) {
  // A negative n subtracts through unsigned wraparound. In the loop below, a failed exchange
  // reloads pk, so it stops once another thread has stored a peak at least as high.
  word h = __atomic_add_fetch(&pl->held, (word)n, __ATOMIC_SEQ_CST);
  word pk = __atomic_load_n(&pl->peak, __ATOMIC_RELAXED);
  while (h > pk &&
         !__atomic_compare_exchange_n(&pl->peak, &pk, h, true, __ATOMIC_SEQ_CST, __ATOMIC_RELAXED)) {
  }
}
}  // namespace

// A length of 0 asks for the pool's initial size; other lengths are rounded up to a multiple of
// osa. On success the puddle is last on the pool's list, and *length holds the bytes obtained,
// which the caller must use in place of its request.
extern "C" void *vvmgpudl(WMPOOL *pool, uint32_t *length, uint32_t flags, uint32_t *flagsout,
                          WMPLIST *plist) {
  VM_GCB *g = vm_g();
  uint32_t n;
  if (*length == 0) {
    n = pool->isa;
  } else {
    if (pool->osa == 0) return nullptr;
    n = vm_round(*length, pool->osa);
    // Rounding up a length close to 4 GB wraps to a small number, which would give a puddle
    // shorter than the request.
    if (n < *length) return nullptr;
  }
  if (n == 0) return nullptr;
  bool ts = pool->cacheset != 0;
  if (ts) vm_mlock();
  VMPUDL *pud = (VMPUDL *)vm_cget(c_pudl(pool), flags & WM_NORECL);
  void *a = nullptr;
  VMLAKE *lake = nullptr;
  uint32_t fl = flags & (WM_ZERO | WM_NORECL), got = 0;
  // "vm_puddle" in ZNTEST_FAIL: the oceans have nothing for this puddle.
  if (pud && !hmtfail("vm_puddle")) {
    a = vvmgpage(pool->ocean, &lake, n, &fl, &got);
    if (!a && (pool->ocean == VMO_SYSTEM || pool->ocean == VMO_TRNSIENT)) {
      // The system and transient oceans stand in for each other. The flags are set afresh because
      // the first call may have changed them, and the second attempt runs without reclaim.
      fl = (flags & WM_ZERO) | WM_NORECL;
      a = vvmgpage(pool->ocean == VMO_SYSTEM ? VMO_TRNSIENT : VMO_SYSTEM, &lake, n, &fl, &got);
    }
  }
  if (!a) {
    if (pud) vm_cput(c_pudl(pool), pud);
    if (ts) vm_munlock();
    return nullptr;
  }
  if (!ts) {
    g->pudbytes += got;
    if (g->pudbytes > g->pudpeak) g->pudpeak = g->pudbytes;
  }
  uint32_t kz = fl & VM_KNOWNZERO;
  // The fill pattern destroys zeros the storage may have held, so the known-zero mark is dropped
  // with it.
  if (!(flags & WM_ZERO) && (g->dbgsw & VMD_FILL)) {
    fill(a, got);
    kz = 0;
  } else if ((flags & WM_ZERO) && !kz) {
    memset(a, 0, got);
    kz = VM_KNOWNZERO;
  }
  pud->addr = (char *)a;
  pud->length = got;
  pud->flags = 0;
  pud->pool = pool;
  pud->lake = lake;
  pud->next = nullptr;
  if (pool->puds.last) pool->puds.last->next = pud; else pool->puds.first = pud;
  pool->puds.last = pud;
  pool->pudcount++;
  vm_trace_puddle(pool, (int32_t)got);
  vm_usage(pool->ownertask, (int32_t)got);
  if (plist) owner_held(plist, (int32_t)got);
  if (ts) vm_munlock();
  *length = got;
  if (flagsout) *flagsout = kz;
  return pud;
}

// Gives a puddle back to its lake; the caller has taken it off the pool's list.
static void give_back(WMPOOL *pool, VMPUDL *pud, WMPLIST *plist) {
  VM_GCB *g = vm_g();
  vm_puddle_gone();
  // Freed parts of the puddle may still be poisoned, so this has to come before the fill writes
  // over them.
  VM_UNPOISON(pud->addr, pud->length);
  if (g->dbgsw & VMD_FILL) fill(pud->addr, pud->length);
  bool ts = pool->cacheset != 0;
  if (ts) vm_mlock();
  if (!ts) g->pudbytes -= pud->length;
  if (plist) owner_held(plist, -(int32_t)pud->length);
  vm_usage(pool->ownertask, -(int32_t)pud->length);
  VMLAKE *k = pud->lake;
  vvmppage(k->ocean, k, pud->addr, pud->length);
  // The record returns to its cache on the next line, so the length the tracer needs is copied
  // first.
  uint32_t len = pud->length;
  vm_cput(c_pudl(pool), pud);
  // The count drops before the trace call because the trace record carries the pool's puddle
  // count.
  pool->pudcount--;
  vm_trace_puddle(pool, -(int32_t)len);
  if (ts) vm_munlock();
}

extern "C" void vvmppudl(WMPOOL *pool, VMPUDL *pud, WMPLIST *plist) {
  VMPUDL **link = &pool->puds.first;
  // The previous puddle is remembered so that puds.last can step back when the last one is
  // removed.
  VMPUDL *prev = nullptr;
  while (*link && *link != pud) {
    prev = *link;
    link = &prev->next;
  }
  if (*link) {
    *link = pud->next;
    if (pool->puds.last == pud) pool->puds.last = prev;
  }
  give_back(pool, pud, plist);
}

// Every puddle of a pool back to the storage layers (deletion).
void vm_release_puddles(WMPOOL *pool, WMPLIST *plist) {
  VMPUDL *p = pool->puds.first;
  pool->puds.first = pool->puds.last = nullptr;
  while (p) {
    // The link is read first, since give_back hands the record to the cache.
    VMPUDL *nx = p->next;
    give_back(pool, p, plist);
    p = nx;
  }
  pool->pudcount = 0;
}
