// Searches a task queue from the cursor on for the first element whose key
// bytes (unsigned, at an offset inside the element) stand in a wanted
// relation to the key: flag 1 equal, 2 element less, 4 element greater.
#include "wtqueue.h"

extern "C" int wtqsrch(WTQHDR *h, WTQELEM **cursor, word flags, word offset, const void *key,
                       word len) {
  if (wtq_bad(h)) return WTSBDHD;
  wtq_lock(h);
  WTQELEM *hd = wtq_head(h), *c = *cursor;
  int rc = WTWNOMAT;
  if (c && c != hd && c->owner != h) {
    rc = WTWNQUED;
  } else {
    for (WTQELEM *e = (!c || c == hd) ? h->first : c->next; e != hd; e = e->next) {
      int r = len ? memcmp(reinterpret_cast<const uint8_t *>(e) + offset, key, len) : 0;
      word rel = r == 0 ? 1 : r < 0 ? 2 : 4;
      if (flags & rel) {
        *cursor = e;
        rc = 0;
        break;
      }
    }
  }
  wtq_unlock(h);
  return rc;
}
