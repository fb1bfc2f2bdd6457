// wkcache: looks a block up in one cache list. A hit moves its node to the
// front, counts a use and answers 0. A miss takes a new node while the list
// holds fewer than the block's cache size, else reuses the last (least
// recently used) node; the node goes to the front and 1 asks the caller to
// read the block into it (a node whose read failed is taken again first).
// -1 when an empty list cannot grow.
#include "options.h"
#include "memory.h"

namespace {
void unlink(WKCACHE *c, WKNODE *n) {
  if (n->next == n) {
    c->first = nullptr;
    return;
  }
  n->prev->next = n->next;
  n->next->prev = n->prev;
  if (c->first == n) c->first = n->next;
}
void push_front(WKCACHE *c, WKNODE *n) {
  if (!c->first) {
    n->next = n->prev = n;
  } else {
    WKNODE *f = c->first;
    n->next = f;
    n->prev = f->prev;
    f->prev->next = n;
    f->prev = n;
  }
  c->first = n;
}
}  // namespace

extern "C" int32_t wkcache(WKLANG *lb, WKCACHE *c, int32_t block, WKNODE **node) {
  *node = nullptr;
  WKNODE *n = c->first, *unread = nullptr;
  for (int32_t i = 0; n && i < c->count; i++, n = n->next) {
    if (n->block < 0) unread = n;  // its read failed: reused first
    if (n->block == block && block >= 0) {
      if (n != c->first) {
        unlink(c, n);
        push_front(c, n);
      }
      n->uses++;
      *node = n;
      return 0;
    }
  }
  WKNODE *fresh = unread;
  if (fresh) {
    if (fresh != c->first) {
      unlink(c, fresh);
      push_front(c, fresh);
    }
    fresh->uses = 0;
    *node = fresh;
    return 1;
  }
  if (c->count < lb->cachesize)
    fresh = (WKNODE *)vmalloc_handler(lb->nodepool, sizeof(WKNODE), 0);
  if (fresh) {
    fresh->uses = 0;
    fresh->data = fresh->bytes;
    push_front(c, fresh);
    c->count++;
  } else {
    if (!c->first) return -1;
    fresh = c->first->prev;
    if (fresh != c->first) {
      unlink(c, fresh);
      push_front(c, fresh);
    }
    fresh->uses = 0;
  }
  fresh->block = -1;  // not valid until the caller has read it
  *node = fresh;
  return 1;
}
