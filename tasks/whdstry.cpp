// Destroys a queue: its waiters, and the senders of its messages that wait
// or gave an ECB, are posted with 0x80005003; its handles are released and
// leave their owners' lists, so that stale values do not fill them.
#include "whlocal.h"

extern "C" int whdstry(word id) {
  WHQUEUE *q = whvqid(id);
  if (!q) return WHEBDHND;
  WTTCB *owner = vt_tcb(q->owner);
  WHTASK *tb = owner ? qp<WHTASK>(owner->msganchor) : nullptr;
  whflush(q, true, WHEQGONE, 0);
  whflush(q, false, WHEQGONE, 0);
  whomsg(q, &q->urgent, reinterpret_cast<WHMSG *>(&q->urgent), WHEQGONE);
  whomsg(q, &q->normal, reinterpret_cast<WHMSG *>(&q->normal), WHEQGONE);
  for (int32_t i = 0; i <= q->handles.high; i++) {
    word value = q->handles.v[i];
    WHHANDLE *h = whvqhnd(value);
    if (!h) continue;
    while (WHREPLY *r = h->replies) {
      h->replies = r->next;
      wh_free(r, sizeof *r);
    }
    if (WTTCB *ho = vt_tcb(h->owner))
      if (WHTASK *hb = qp<WHTASK>(ho->msganchor)) whrhand(&hb->handles, value);
    whrqhnd(value, h);
    wh_free(h, sizeof *h);
  }
  whslfree(&q->handles);
  if (tb) whrhand(&tb->queues, id);
  whrhand(&wh_gcb()->queues, id);
  whrqid(id, q);
  wh_free(q, sizeof *q);
  return 0;
}
