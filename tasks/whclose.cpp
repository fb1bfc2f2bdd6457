// Closes a handle. A receive handle answers every reply it owes with
// 0x8000500B, gives up the messages it holds, discards the messages that
// only it could still read, and its position leaves its list; waiters
// registered through the handle are posted with 0x8000500B, and so are
// senders still waiting for a message sent through it.
#include <initializer_list>
#include "whlocal.h"

namespace {

WHMSG *head(WHLIST *l) { return reinterpret_cast<WHMSG *>(l); }

void leave_list(WHHANDLE *h, WHQUEUE *q, WHLIST *l, WHMSG *pos) {
  for (WHMSG *m = l->first; m; m = m->next)
    if (m->holder == h) m->holder = nullptr;
  // Nobody else's position lies at or before this one: what follows up to
  // the next position is read by nobody else.
  word before = l->npos;
  if (pos != head(l))
    for (WHMSG *m = l->first; m; m = m->next) {
      before += m->npos;
      if (m == pos) break;
    }
  if (before <= 1) whomsg(q, l, pos, WHECLOSE);
  pos->npos--;
  if (pos != head(l)) whtcur(q, l, pos);
}

}  // namespace

extern "C" int whclose(word handle) {
  WHHANDLE *h = whvqhnd(handle);
  if (!h) return WHEBDHND;
  WHQUEUE *q = h->queue;
  WTTCB *owner = vt_tcb(h->owner);
  WHTASK *tb = owner ? qp<WHTASK>(owner->msganchor) : nullptr;
  if (h->mode & WHO_RECV) {
    while (h->replies) {
      int rc = whsync(handle, h->replies->id, WHECLOSE);
      if (rc) return rc;
    }
    q->nrecv--;
    leave_list(h, q, &q->urgent, h->upos);
    leave_list(h, q, &q->normal, h->npos);
  }
  if (h->mode & WHO_SEND) {
    q->nsend--;
    for (WHLIST *l : {&q->urgent, &q->normal})
      for (WHMSG *m = l->first; m; m = m->next)
        if (m->sendhnd == handle) wh_post_msg(m, WHECLOSE);
  }
  // The handle is refused from here on, also by the waiters posted now.
  whrqhnd(handle, h);
  whflush(q, true, WHECLOSE, handle);
  whflush(q, false, WHECLOSE, handle);
  if (tb) whrhand(&tb->handles, handle);
  whrhand(&q->handles, handle);
  wh_free(h, sizeof *h);
  return 0;
}
