// Makes an empty task queue in the caller's six-word header.
#include "wtqueue.h"

static pthread_mutex_t own_mutex = PTHREAD_MUTEX_INITIALIZER;

word wtq_mutex(void) {
  word m = vt_tgcb()->qmutex;
  return m > 1 ? m : qw(&own_mutex);
}

extern "C" int wtqcret(WTQHDR *h, const word *user, word lifo) {
  if (!h) return WTSBDHD;
  h->first = h->last = wtq_head(h);
  h->self = h;
  h->user = user ? *user : 0;
  h->lifo = lifo;
  h->mutex = wtq_mutex();
  return 0;
}
