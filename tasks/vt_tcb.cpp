// Task ids from outside. An id is the address of a task block, so a stale id
// (a task that ended, its block given back or used again for other storage)
// or a wild one may point anywhere, unmapped memory included. The id is
// therefore first looked up in a registry of the live task blocks, an open
// addressing hash set of block addresses kept in the TGCB, and only a
// registered block is read: its self word must still hold the id and it must
// still be linked in the ring of all tasks (a deleted task leaves the ring
// before its block is released). MAIN's block is static storage of the fixed
// blocks and is never given back, so its id needs no lookup. A lookup is a hash and a short probe,
// whatever the number of tasks.
#include "vtlocal.h"

namespace {

WTTCB *const REMOVED = (WTTCB *)(uintptr_t)1;  // a removal's slot: probes pass over it

word slot_of(const WTTCB *t, word size) {
  return (word)(((uintptr_t)t >> 3) * 2654435761u) & (size - 1);
}

// Puts t into a table that has room; no check for presence.
void put(WTTCB **tab, word size, WTTCB *t) {
  word i = slot_of(t, size);
  while (tab[i] && tab[i] != REMOVED) i = (i + 1) & (size - 1);
  tab[i] = t;
}

// A table of twice the live blocks (at least 64 slots), removals dropped.
bool grow(WTTGCB *tg) {
  word live = 0;
  for (word i = 0; i < tg->tcbregsize; i++) live += tg->tcbreg[i] && tg->tcbreg[i] != REMOVED;
  word size = 64;
  while (size < 4 * (live + 1)) size *= 2;
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  WTTCB **tab = sys ? (WTTCB **)vmalloc_handler(sys, size * sizeof(WTTCB *), WM_ZERO) : nullptr;
  if (!tab) return false;
  memset(tab, 0, size * sizeof(WTTCB *));
  for (word i = 0; i < tg->tcbregsize; i++)
    if (tg->tcbreg[i] && tg->tcbreg[i] != REMOVED) put(tab, size, tg->tcbreg[i]);
  if (tg->tcbreg) vmfree_handler(sys, tg->tcbreg, tg->tcbregsize * sizeof(WTTCB *), 0);
  tg->tcbreg = tab;
  tg->tcbregsize = size;
  tg->tcbregused = live;
  return true;
}

// The slot holding t, or null.
WTTCB **find(WTTGCB *tg, const WTTCB *t) {
  if (!tg->tcbreg) return nullptr;
  word size = tg->tcbregsize;
  for (word i = slot_of(t, size), n = 0; tg->tcbreg[i] && n < size; i = (i + 1) & (size - 1), n++)
    if (tg->tcbreg[i] == t) return &tg->tcbreg[i];
  return nullptr;
}

}  // namespace

bool vt_tcb_register(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  if (2 * (tg->tcbregused + 1) > tg->tcbregsize && !grow(tg)) return false;
  put(tg->tcbreg, tg->tcbregsize, t);
  tg->tcbregused++;
  return true;
}

void vt_tcb_unregister(WTTCB *t) {
  if (WTTCB **s = find(vt_tgcb(), t)) *s = REMOVED;  // still counted in use until a growth
}

extern "C" WTTCB *vt_tcb(word id) {
  if (id == 0) return nullptr;
  if (id == 1) return gcb_ptr<WTTCB>(GCB_WTSELF);
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = qp<WTTCB>(id);
  if (t != tg->maintask && !find(tg, t)) return nullptr;
  return t->self == id && t->ringnext ? t : nullptr;
}
