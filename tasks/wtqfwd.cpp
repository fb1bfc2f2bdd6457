// Moves a cursor to the next element of a task queue. At the end the cursor
// holds the header, so that the next step starts again at the first element.
#include "wtqueue.h"

extern "C" int wtqfwd(WTQHDR *h, WTQELEM **cursor) {
  if (wtq_bad(h)) return WTSBDHD;
  wtq_lock(h);
  WTQELEM *hd = wtq_head(h), *c = *cursor;
  int rc = 0;
  if (c && c != hd && c->owner != h) {
    rc = WTWNQUED;
  } else {
    WTQELEM *n = (!c || c == hd) ? h->first : c->next;
    *cursor = n;
    if (n == hd) rc = WTWEOQ;
  }
  wtq_unlock(h);
  return rc;
}
