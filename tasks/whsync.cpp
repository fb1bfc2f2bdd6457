// Gives the reply that a handle owes: the message's sender, once the
// message is consumed and owes nothing more, is posted with the code.
#include "whlocal.h"

extern "C" int whsync(word handle, word reply, wrcode code) {
  WHHANDLE *h = whvqhnd(handle);
  if (!h) return WHEBDHND;
  WHREPLY **link = &h->replies;
  while (*link && (*link)->id != reply) link = &(*link)->next;
  WHREPLY *r = *link;
  if (!r) return WHENORPL;
  *link = r->next;
  WHMSG *m = r->msg;
  if (m->owed) m->owed--;
  if (!m->owed && !m->inuse) {
    wh_post_msg(m, code);
    whtcur(h->queue, r->list, m);
  }
  wh_free(r, sizeof *r);
  return 0;
}
