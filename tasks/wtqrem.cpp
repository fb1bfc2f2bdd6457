// Removes an element from a task queue: with a cursor of 0 the first one,
// returned through the cursor; else the element the cursor names. A LIFO
// queue gives up its first element only.
#include "wtqueue.h"

extern "C" int wtqrem(WTQHDR *h, WTQELEM **cursor) {
  if (wtq_bad(h)) return WTSBDHD;
  wtq_lock(h);
  WTQELEM *hd = wtq_head(h), *e = *cursor;
  int rc = 0;
  if (!e) {
    e = h->first;
    if (e == hd) rc = WTWQEMPT;
  } else if (e == hd || e->owner != h) {
    rc = WTWNQUED;
  } else if (h->lifo) {
    rc = WTSBDRQ;
  }
  if (rc == 0) {
    e->prev->next = e->next;
    e->next->prev = e->prev;
    e->next = e->prev = nullptr;
    e->owner = nullptr;
    *cursor = e;
  }
  wtq_unlock(h);
  return rc;
}
