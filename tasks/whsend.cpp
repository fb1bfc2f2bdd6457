// Sends a message on a handle: the descriptor is copied (the data too,
// unless it goes by reference), the message joins the urgent or the normal
// list and the receive waiters are served. With the wait flag the sender
// waits until the message is finished: consumed, and its reply given.
#include "whlocal.h"

extern "C" int whsend(word handle, WHDESC *d, word flags, WTECB *ecb) {
  WHHANDLE *h = whvqhnd(handle);
  if (!h || !(h->mode & WHO_SEND)) return WHEBDHND;
  WHQUEUE *q = h->queue;
  if (q->fixlen && d->len != q->fixlen) return WHEBDLEN;
  if (!q->nrecv) return WHWNORCV;
  if (q->maxcnt && q->count >= q->maxcnt) return WHEQFULL;
  bool wait = flags & WHF_WAIT;
  if ((d->flags & WHD_REPLY) && !wait && !ecb) return WHENOWT;
  auto *m = static_cast<WHMSG *>(wh_alloc(sizeof(WHMSG)));
  if (!m) return W_ENOMEM;
  if (!(h = whvqhnd(handle))) {
    wh_free(m, sizeof *m);
    return WHEBDHND;
  }
  m->inuse = 1;
  m->d = *d;
  m->d.data = nullptr;
  if (d->flags & WHD_BYREF) {
    m->d.data = d->data;
  } else if (d->len) {
    void *copy = wh_alloc(d->len, 0);
    if (!copy) {
      wh_free(m, sizeof *m);
      return W_ENOMEM;
    }
    if (!(h = whvqhnd(handle))) {
      wh_free(copy, d->len);
      wh_free(m, sizeof *m);
      return WHEBDHND;
    }
    memcpy(copy, d->data, d->len);
    m->d.data = copy;
  }
  q = h->queue;
  word qid = q->id;
  m->ecb = ecb;
  if (wait || ecb) {
    m->sendhnd = handle;
    m->ecbtask = vt_running();
  }
  WTECB done;
  if (wait) {
    WTECBDSC dsc{0, nullptr};
    if (wtginit(&done, &dsc)) memset(&done, 0, sizeof done);
    if (d->flags & WHD_REPLY) done.flags |= WTF_LONG;
    m->ecb = &done;
  }
  WHLIST *l = (d->flags & WHD_URGENT) ? &q->urgent : &q->normal;
  m->prev = l->last;
  m->next = nullptr;
  if (l->last) l->last->next = m;
  else l->first = m;
  l->last = m;
  q->count++;
  // The message may be consumed, even freed, while the waiters are served.
  int rc = 0;
  bool keep = d->flags & WHD_KEEP;
  if (keep || wh_recv_msg(q, false) == 0) {
    if (keep) wh_recv_msg(q, true);
    if (whvqid(qid) == q) whpoke(q, 0);
    else rc = WHEBDHND;
  }
  if (!wait) return rc;
  WTECB *list[1] = {&done};
  int index = 0;
  int wrc = wtgwait(&index, 1, 1, list);
  if (wrc) return wrc;
  rc = (int)done.code;
  if (ecb) wtgpost(ecb, (wrcode)rc);
  return rc;
}
