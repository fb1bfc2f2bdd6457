// Adds an element to a task queue: a LIFO queue at the head, any other at
// the tail.
#include "wtqueue.h"

extern "C" int wtqadd(WTQHDR *h, WTQELEM *e) {
  if (wtq_bad(h)) return WTSBDHD;
  wtq_lock(h);
  WTQELEM *hd = wtq_head(h);
  if (h->lifo) {
    e->next = h->first;
    e->prev = hd;
    h->first->prev = e;
    h->first = e;
  } else {
    e->prev = h->last;
    e->next = hd;
    h->last->next = e;
    h->last = e;
  }
  e->owner = h;
  wtq_unlock(h);
  return 0;
}
