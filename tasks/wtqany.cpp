// Asks whether a task queue holds an element.
#include "wtqueue.h"

extern "C" int wtqany(WTQHDR *h) {
  if (wtq_bad(h)) return WTSBDHD;
  wtq_lock(h);
  bool empty = h->first == wtq_head(h);
  wtq_unlock(h);
  return empty ? WTWQEMPT : 0;
}
