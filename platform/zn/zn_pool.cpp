// Pools of the stand-in kernel library, in the layout of include/zn.h.
//
// Every allocation is one block taken from the C heap and kept on the pool's
// circular block list (pool word 12; the head word itself ends the list):
//   block word 0 next, word 1 previous, word 2 the pool, word 3 the block's
//   size with three flag bits (bit 0: in use), then an 8-byte chunk header
//   (word 0 the block, word 1 the chunk size: 8 + the usable length) and the
//   caller's storage. So the word before an address holds the usable length
//   + 8, and a block's size less 16 is its chunk.
// A pool of fixed elements keeps freed elements on its list for reuse; its
// record (pool word 25) counts free elements in word 26 and elements made in
// word 27.
#include "zn_private.h"
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { BLK_NEXT = 0, BLK_PREV = 1, BLK_POOL = 2, BLK_SIZE = 3, BLK_HDR = 16, CHUNK_HDR = 8 };
enum : word { BLK_INUSE = 1 };

struct zn_pool_impl {
  zn_pool pub;
  zn_pool_impl *next;     // the handle's list of pools
  uint32_t element;       // fixed element size, 0 for none
  word record[28];
  char name[32];
  // The set of live blocks (open addressing), so that an address is checked
  // before anything behind it is read: a stale or foreign address is refused.
  uintptr_t *live;
  uint32_t live_room, live_used, live_dead;
};

static const uintptr_t LIVE_DEAD = 1;

static uint32_t live_hash(uintptr_t b, uint32_t room) { return (uint32_t)((b >> 3) * 2654435761u) & (room - 1); }

static int live_find(zn_pool_impl *p, uintptr_t b) {
  if (!p->live_room) return -1;
  for (uint32_t i = live_hash(b, p->live_room), n = 0; n < p->live_room; i = (i + 1) & (p->live_room - 1), n++) {
    if (p->live[i] == b) return (int)i;
    if (p->live[i] == 0) return -1;
  }
  return -1;
}

static int live_add(zn_pool_impl *p, uintptr_t b) {
  if ((p->live_used + p->live_dead + 1) * 2 > p->live_room) {
    uint32_t room = p->live_room ? p->live_room : 64;
    while ((p->live_used + 1) * 2 > room) room *= 2;
    if ((p->live_used + 1) * 4 > room) room *= 2;
    uintptr_t *t = (uintptr_t *)calloc(room, sizeof(uintptr_t));
    if (!t) return -1;
    for (uint32_t i = 0; i < p->live_room; i++) {
      uintptr_t v = p->live[i];
      if (v <= LIVE_DEAD) continue;
      uint32_t k = live_hash(v, room);
      while (t[k]) k = (k + 1) & (room - 1);
      t[k] = v;
    }
    free(p->live);
    p->live = t;
    p->live_room = room;
    p->live_dead = 0;
  }
  uint32_t k = live_hash(b, p->live_room);
  while (p->live[k] > LIVE_DEAD) k = (k + 1) & (p->live_room - 1);
  if (p->live[k] == LIVE_DEAD) p->live_dead--;
  p->live[k] = b;
  p->live_used++;
  return 0;
}

static void live_drop(zn_pool_impl *p, uintptr_t b) {
  int i = live_find(p, b);
  if (i < 0) return;
  p->live[i] = LIVE_DEAD;
  p->live_used--;
  p->live_dead++;
}

static const char POOL_TAG[4] = {'Z', 'N', 'P', ' '};

static word *head_of(zn_pool_impl *p) { return &p->pub.blocks; }
static uint32_t round8(uint32_t n) { return (n + 7u) & ~7u; }

static void list_insert(zn_pool_impl *p, word *b) {
  word *head = head_of(p);
  word *first = qp<word>(head[0]);
  b[BLK_NEXT] = qw(first);
  b[BLK_PREV] = qw(head);
  if (first == head) p->pub.priv13[0] = qw(b);  // the last block, for the previous link of the head
  else first[BLK_PREV] = qw(b);
  head[0] = qw(b);
}

static void list_remove(zn_pool_impl *p, word *b) {
  word *head = head_of(p);
  word *next = qp<word>(b[BLK_NEXT]);
  word *prev = qp<word>(b[BLK_PREV]);
  if (prev == head) head[0] = qw(next);
  else prev[BLK_NEXT] = qw(next);
  if (next == head) p->pub.priv13[0] = qw(prev == head ? head : prev);
  else next[BLK_PREV] = qw(prev);
}

static void lock_pool(zn_pool_impl *p) { if (p->pub.lock) p->pub.lock->obtain(p->pub.lock, 0, 1); }
static void unlock_pool(zn_pool_impl *p) { if (p->pub.lock) p->pub.lock->release(p->pub.lock); }

static zn_pool_impl *check(zn_pool *pp) {
  zn_pool_impl *p = (zn_pool_impl *)pp;
  return p && !memcmp(p->pub.head.tag, POOL_TAG, 4) ? p : nullptr;
}

// The block of an address handed out by pool p, or null.
static word *block_of(zn_pool_impl *p, void *addr) {
  if (!addr || ((uintptr_t)addr & 7u)) return nullptr;
  word *b = (word *)((char *)addr - CHUNK_HDR - BLK_HDR);
  if (live_find(p, (uintptr_t)b) < 0) return nullptr;
  if (qp<zn_pool_impl>(b[BLK_POOL]) != p || !(b[BLK_SIZE] & BLK_INUSE)) return nullptr;
  return b;
}

static uint32_t usable_of(void *addr) { return (((word *)addr)[-1] & ~7u) - CHUNK_HDR; }

static void *new_block(zn_pool_impl *p, uint32_t len) {
  uint32_t use = round8(len ? len : 1);
  if (use < len) return nullptr;  // wrapped
  uint32_t size = BLK_HDR + CHUNK_HDR + use;
  if (size < use) return nullptr;
  word *b = (word *)aligned_alloc(8, size);
  if (!b) return nullptr;
  if (live_add(p, (uintptr_t)b)) { free(b); return nullptr; }
  b[BLK_POOL] = qw(p);
  b[BLK_SIZE] = size | BLK_INUSE;
  word *chunk = (word *)((char *)b + BLK_HDR);
  chunk[0] = qw(b);
  chunk[1] = CHUNK_HDR + use;
  list_insert(p, b);
  p->pub.total += size;
  zn_handle_impl *h = zn_impl(p->pub.head.handle);
  if (p->pub.total > h->memdesc.hwm_pool) h->memdesc.hwm_pool = p->pub.total;
  return (char *)chunk + CHUNK_HDR;
}

static void *pool_alloc(zn_pool *pp, uint32_t len, uint32_t attrs) {
  zn_pool_impl *p = check(pp);
  if (!p || zn_hook_fail("pool_alloc")) return nullptr;
  lock_pool(p);
  void *a = nullptr;
  if (p->element) {
    len = p->element;
    // Reuse a freed element first.
    word *head = head_of(p);
    for (word *b = qp<word>(head[0]); b != head; b = qp<word>(b[BLK_NEXT]))
      if (!(b[BLK_SIZE] & BLK_INUSE)) {
        b[BLK_SIZE] |= BLK_INUSE;
        a = (char *)b + BLK_HDR + CHUNK_HDR;
        p->record[26]--;
        p->pub.freebytes -= b[BLK_SIZE] & ~7u;
        break;
      }
    if (!a && (a = new_block(p, len))) p->record[27]++;
  } else {
    a = new_block(p, len);
  }
  if (a && ((attrs & ZN_ALLOC_ZERO) || (p->pub.attrs & ZN_POOL_ZERO))) memset(a, 0, usable_of(a));
  unlock_pool(p);
  return a;
}

static void drop_block(zn_pool_impl *p, word *b) {
  live_drop(p, (uintptr_t)b);
  list_remove(p, b);
  p->pub.total -= b[BLK_SIZE] & ~7u;
  free(b);
}

static int pool_free(zn_pool *pp, void *addr) {
  zn_pool_impl *p = check(pp);
  if (!p) return (int)ZN_BADARG;
  if (zn_hook_fail("pool_free")) return (int)ZN_BADARG;
  lock_pool(p);
  word *b = block_of(p, addr);
  int rc = 0;
  if (!b) rc = (int)ZN_BADARG;
  else if (p->element) {
    b[BLK_SIZE] &= ~BLK_INUSE;
    p->record[26]++;
    p->pub.freebytes += b[BLK_SIZE] & ~7u;
  } else {
    drop_block(p, b);
  }
  unlock_pool(p);
  return rc;
}

// Reallocation: an address of 0 or 1 allocates; a length that fits the
// block's usable length keeps the block; otherwise a new block, with the old
// contents copied unless ZN_ALLOC_NOCOPY is given.
static void *pool_realloc(zn_pool *pp, void *addr, uint32_t len, uint32_t attrs) {
  zn_pool_impl *p = check(pp);
  if (!p || zn_hook_fail("pool_realloc")) return nullptr;
  if ((uintptr_t)addr <= 1) return pool_alloc(pp, len, attrs & ZN_ALLOC_ZERO);
  lock_pool(p);
  word *b = block_of(p, addr);
  if (!b) { unlock_pool(p); return nullptr; }
  uint32_t old = usable_of(addr);
  if (p->element || len <= old) {
    if ((attrs & ZN_ALLOC_NOCOPY) && (attrs & ZN_ALLOC_ZERO)) memset(addr, 0, old);
    unlock_pool(p);
    return p->element && len > old ? nullptr : addr;
  }
  void *n = new_block(p, len);
  if (n) {
    if (!(attrs & ZN_ALLOC_NOCOPY)) memcpy(n, addr, old);
    if ((attrs & ZN_ALLOC_ZERO) || (p->pub.attrs & ZN_POOL_ZERO)) {
      uint32_t from = (attrs & ZN_ALLOC_NOCOPY) ? 0 : old;
      memset((char *)n + from, 0, usable_of(n) - from);
    }
    drop_block(p, b);
  }
  unlock_pool(p);
  return n;
}

static void free_all(zn_pool_impl *p) {
  word *head = head_of(p);
  for (word *b = qp<word>(head[0]); b != head;) {
    word *next = qp<word>(b[BLK_NEXT]);
    free(b);
    b = next;
  }
  head[0] = qw(head);
  free(p->live);
  p->live = nullptr;
  p->live_room = p->live_used = p->live_dead = 0;
}

static int pool_destroy(void *obj) {
  zn_pool_impl *p = check((zn_pool *)obj);
  if (!p) return (int)ZN_BADARG;
  zn_handle_impl *h = zn_impl(p->pub.head.handle);
  pthread_mutex_lock(&h->lock);
  for (zn_pool_impl **pp = &h->pools; *pp; pp = &(*pp)->next)
    if (*pp == p) { *pp = p->next; break; }
  h->memdesc.counters[1]--;
  pthread_mutex_unlock(&h->lock);
  free_all(p);
  if (p->pub.lock) p->pub.lock->head.destroy(p->pub.lock);
  memset(p->pub.head.tag, 0, 4);
  free(p);
  return 0;
}

zn_pool *zn_pool_create(zn_handle *hh, const zn_pool_request *req, void *journal, const char *name) {
  if (!hh) return nullptr;
  if (zn_hook_fail("pool_create")) {
    zn_journal_report(journal, (uint32_t)ZN_NOMEM);
    return nullptr;
  }
  zn_handle_impl *h = zn_impl(hh);
  zn_pool_impl *p = (zn_pool_impl *)calloc(1, sizeof(zn_pool_impl));
  if (!p) {
    zn_journal_report(journal, (uint32_t)ZN_NOMEM);
    return nullptr;
  }
  memcpy(p->pub.head.tag, POOL_TAG, 4);
  p->pub.head.handle = hh;
  p->pub.head.destroy = pool_destroy;
  p->pub.alloc = pool_alloc;
  p->pub.free = pool_free;
  p->pub.realloc = pool_realloc;
  p->pub.blocks = qw(&p->pub.blocks);
  p->pub.priv13[0] = qw(&p->pub.blocks);
  p->pub.record = p->record;
  uint32_t attrs = req ? req->attrs : 0;
  p->pub.attrs = attrs;
  if (req && req->element_size) p->element = (req->element_size + 3u) & ~3u;
  const char *n = name ? name : "";
  size_t len = strlen(n);
  if (len >= sizeof p->name) len = sizeof p->name - 1;
  memcpy(p->name, n, len);
  if (!(attrs & ZN_POOL_UNSAFE)) {
    p->pub.lock = zn_lock_create(hh, nullptr, p->name);
    if (!p->pub.lock) {
      free(p);
      zn_journal_report(journal, (uint32_t)ZN_NOMEM);
      return nullptr;
    }
  }
  pthread_mutex_lock(&h->lock);
  p->next = h->pools;
  h->pools = p;
  h->memdesc.counters[0]++;
  h->memdesc.counters[1]++;
  pthread_mutex_unlock(&h->lock);
  return &p->pub;
}

void zn_pools_term(zn_handle_impl *h) {
  while (h->pools) pool_destroy(h->pools);
}

// The memory dump: one line per live pool on standard error.
void zn_memory_dump(zn_handle *hh) {
  if (!hh) return;
  zn_handle_impl *h = zn_impl(hh);
  pthread_mutex_lock(&h->lock);
  fprintf(stderr, "ZN memory: %u pools made, %u live, in use %u, limit %u\n",
          (unsigned)h->memdesc.counters[0], (unsigned)h->memdesc.counters[1],
          (unsigned)h->mem_inuse, (unsigned)h->mem_limit);
  for (zn_pool_impl *p = h->pools; p; p = p->next)
    fprintf(stderr, "ZN pool [%s] total %u free %u%s\n", p->name, (unsigned)p->pub.total,
            (unsigned)p->pub.freebytes, p->element ? " fixed" : "");
  pthread_mutex_unlock(&h->lock);
}
