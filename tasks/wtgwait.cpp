// Waits until k of n ECBs are posted. The registration, the count and the
// change to WAITING happen under the task-manager mutex, so that a post made
// meanwhile by another thread is never lost. A wait never consumes a post.
#include <pthread.h>
#include "vtlocal.h"

extern "C" int wtgwait(int *index, int k, int n, WTECB **list) {
  if (index) *index = -1;
  WTTCB *t = ht_get_thread_tcb();
  word flavour = t->waitflavour;
  int posted = 0;
  for (;;) {
    vt_lock();
    for (int i = 0; i < n; i++) {
      if (list[i]->waiter) {
        vt_unlock();
        t->waitflavour = 0;
        return WTEGBUSY;
      }
      if (list[i]->flags & WTF_ASYNC) flavour = 8192;
      else if ((list[i]->flags & WTF_LONG) && flavour != 8192) flavour = 16384;
    }
    t->waitflavour = flavour;
    t->wneed = (word)k;
    t->wlist = list;
    t->wlen = (word)n;
    posted = 0;
    for (int i = 0; i < n; i++) {
      list[i]->waiter = t;
      if (list[i]->posted) posted++;
    }
    t->wposted = (word)posted;
    if (posted < k) {
      if (t->state == WT_SPLIT) {
        while (t->wposted < (word)k)
          pthread_cond_wait(t->cond, vt_mutex(vt_tgcb()->mutex));
        vt_unlock();
      } else {
        t->state = WT_WAITING;
        vt_unlock();
        vtdoit();
      }
    } else {
      vt_unlock();
    }
    vt_lock();
    posted = 0;
    for (int i = n - 1; i >= 0; i--) {
      list[i]->waiter = 0;
      if (list[i]->posted) {
        posted++;
        if (index) *index = i;
      }
    }
    vt_unlock();
    if (posted >= k) break;
  }
  t->wlist = nullptr;
  t->wneed = t->wposted = t->wlen = 0;
  t->waitflavour = 0;
  return 0;
}
