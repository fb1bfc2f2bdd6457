// Return-code lists: entry storage, insert sharing and the circular lists
// shared by every list and frame service.
#include "wrint.h"

// Stores return-code entries for task lists and frames alike, as circles entered at the oldest
// entry, whose prev is the newest. wr_take supplies a cleared entry, wr_copy fills it, wr_append
// or wr_prepend links it, and wr_empty takes the list apart again. Spares form a plain chain
// through next, ended by null. Entries share insert blocks by a count, so wr_relins must run
// before an entry with inserts is cleared or freed.
WTTCB *wr_task_of(word id) {
  if (id == 1) return wr_self();
  WTTCB *t = qp<WTTCB>(id);
  return t && t->self == id ? t : nullptr;
}

void wr_hold2_up() {
  WTTCB *t = wr_self();
  if (t) t->hold2++;
}

void wr_hold2_down() {
  WTTCB *t = wr_self();
  if (!t) return;
  // An inner release ends here; the outermost goes on, and one without a matching raise is set
  // back to 0.
  if (--t->hold2 > 0) return;
  if (t->hold2 < 0) t->hold2 = 0;
  // Back at 0: task signals that arrived meanwhile are delivered now.
  if (t->hold <= 0 && t->sigcount) wtpoll();
}

WR_ENTRY *wr_alloc_entry(WMPOOL *pool) {
  if (!pool) return nullptr;
  WR_ENTRY *e = (WR_ENTRY *)vmalloc_handler(pool, sizeof(WR_ENTRY), WM_ZERO);
  // An address of 1 means failure just as null does.
  if ((uintptr_t)e <= 1) return nullptr;
  memset(e, 0, sizeof *e);
  return e;
}

void wr_free_entry(WMPOOL *pool, WR_ENTRY *e) {
  if (pool && e) vmfree_handler(pool, e, sizeof(WR_ENTRY), 0);
}

void wr_relins(WR_ENTRY *e) {
  if (e->info.insblk) {
    // A count of 1 means this entry is the last holder, and the block returns to the pool of the
    // return-code block, not to the entry's own. With two holders the count drops to 1 and the
    // block stays.
    if (*e->count < 2) {
      WR_GCB *g = wr_gcb();
      if (g && g->pool) vmfree_handler(g->pool, e->info.insblk, e->blksize, 0);
    } else {
      --*e->count;
    }
  }
  e->blksize = 0;
  e->count = nullptr;
  e->info.inslen = 0;
  e->info.insblk = 0;
}

void wr_shareins(WR_ENTRY *dst, const WR_ENTRY *src) {
  dst->blksize = src->blksize;
  dst->count = src->count;
  dst->info.inslen = src->info.inslen;
  dst->info.insblk = src->info.insblk;
  if (dst->info.insblk) ++*dst->count;
}

void wr_copy(WR_ENTRY *dst, const WR_ENTRY *src) {
  *dst = *src;
  dst->next = dst->prev = nullptr;
  // The assignment also copied the block's address and its shared count, so dst is counted as a
  // further holder. Inserts dst held before are not released.
  if (dst->info.insblk) ++*dst->count;
}

void wr_append(WR_ENTRY **list, WR_ENTRY *e) {
  WR_ENTRY *old = *list;
  if (!old) {
    e->next = e->prev = e;
    *list = e;
    return;
  }
  WR_ENTRY *newest = old->prev;
  e->next = old;
  e->prev = newest;
  newest->next = e;
  old->prev = e;
}

void wr_prepend(WR_ENTRY **list, WR_ENTRY *e) {
  wr_append(list, e);
  *list = e;  // the circle is the same; the new entry is now the oldest
}

void wr_unlink(WR_ENTRY **list, WR_ENTRY *e) {
  if (e->next == e) {
    *list = nullptr;
  } else {
    e->prev->next = e->next;
    e->next->prev = e->prev;
    if (*list == e) *list = e->next;
  }
  e->next = e->prev = nullptr;
}

WR_ENTRY *wr_find(WR_ENTRY *list, int32_t index) {
  if (!list) return nullptr;
  WR_ENTRY *e = list;
  do {
    if (e->info.index == index) return e;
    e = e->next;
  } while (e != list);
  return nullptr;
}

int wr_count(const WR_ENTRY *chain) {
  int n = 0;
  for (; chain; chain = chain->next) n++;
  return n;
}

WR_ENTRY *wr_take(WMPOOL *pool, WR_ENTRY **spares, WR_ENTRY **list, wrcode *rc) {
  WR_ENTRY *e = wr_alloc_entry(pool);
  if (e) return e;
  if (*spares) {
    e = *spares;
    *spares = e->next;
    memset(e, 0, sizeof *e);
    return e;
  }
  if (!*list) return nullptr;
  // Full: the oldest and the newest entries survive.
  WR_ENTRY *newest = (*list)->prev;
  // With entries 0, 1, 2 and 3 the victim is 2. A lone entry is taken itself, which leaves the
  // list empty.
  WR_ENTRY *victim = newest == *list ? newest : newest->prev;
  wr_unlink(list, victim);
  wr_relins(victim);
  memset(victim, 0, sizeof *victim);
  *rc = WR_REUSED;
  return victim;
}

void wr_empty(WMPOOL *pool, WR_ENTRY **list, WR_ENTRY **spares, int keep) {
  // Spares already there count towards keep: with 1 spare, keep 3 and a list of 4, two entries are
  // kept and two freed.
  int nspare = wr_count(*spares);
  while (WR_ENTRY *e = *list) {
    wr_unlink(list, e);
    wr_relins(e);
    if (nspare < keep) {
      memset(e, 0, sizeof *e);
      e->next = *spares;
      *spares = e;
      nspare++;
    } else {
      wr_free_entry(pool, e);
    }
  }
}

wrcode wr_lookup(WR_ENTRY *list, int32_t i, WR_ENTINFO **out) {
  *out = nullptr;
  // The newest index is the upper bound, not the number of entries, since reuse leaves gaps: in 0,
  // 1, 3 index 3 is valid and 2 gives WR_REUSED.
  if (!list || i < 0 || i > wr_newest(list)->info.index) return WR_NOENTRY;
  WR_ENTRY *e = wr_find(list, i);
  if (!e) return WR_REUSED;  // a gap: entry i was reused
  *out = &e->info;
  return 0;
}
