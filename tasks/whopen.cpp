// Opens a handle on a queue for a task (1: the running task): mode bit 0
// receive, bit 1 send, bit 2 (with receiving) sees the messages already
// queued. A new receive handle's positions rest on each list's header when
// the list is empty or bit 2 was given, else on its last message.
#include "whlocal.h"

extern "C" int whopen(word id, word *handle, word mode, word task) {
  WHQUEUE *q = whvqid(id);
  if (!q) return WHEQGONE;
  if (!(mode & (WHO_RECV | WHO_SEND)) || (mode & ~7u) || ((mode & WHO_START) && !(mode & WHO_RECV)))
    return WHEBDMOD;
  if ((q->flags & 1) && q->nrecv && (mode & WHO_RECV)) return WHEEXCL;
  WTTCB *owner = wh_task(task);
  auto *h = static_cast<WHHANDLE *>(wh_alloc(sizeof(WHHANDLE)));
  if (!h) return W_ENOMEM;
  word value = whgqhnd(h);
  if (!value) {
    wh_free(h, sizeof *h);
    return W_ENOMEM;
  }
  WHTASK *tb = whglcb(owner);
  if (!tb) {
    whrqhnd(value, h);
    wh_free(h, sizeof *h);
    return W_ENOMEM;
  }
  if (whvqid(id) != q || ((q->flags & 1) && q->nrecv && (mode & WHO_RECV))) {
    whrqhnd(value, h);
    wh_free(h, sizeof *h);
    return whvqid(id) != q ? WHEQGONE : WHEEXCL;
  }
  *handle = value;
  h->queue = q;
  h->owner = vt_id(owner);
  h->mode = mode & 3;
  if (mode & WHO_RECV) {
    q->nrecv++;
    WHLIST *lists[2] = {&q->urgent, &q->normal};
    WHMSG **pos[2] = {&h->upos, &h->npos};
    for (int i = 0; i < 2; i++) {
      WHLIST *l = lists[i];
      WHMSG *p = (!l->first || (mode & WHO_START)) ? reinterpret_cast<WHMSG *>(l) : l->last;
      p->npos++;
      *pos[i] = p;
    }
  }
  if (mode & WHO_SEND) q->nsend++;
  int rc = whahand(&q->handles, value);
  if (rc == 0) rc = whahand(&tb->handles, value);
  if (rc) {
    whrhand(&q->handles, value);
    whrhand(&tb->handles, value);
    if (mode & WHO_SEND) q->nsend--;
    if (mode & WHO_RECV) {
      q->nrecv--;
      h->upos->npos--;
      h->npos->npos--;
    }
    whrqhnd(value, h);
    wh_free(h, sizeof *h);
    return rc;
  }
  return 0;
}
