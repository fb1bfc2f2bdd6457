// vtglist: one line a task of the ring from MAIN (id, name, state, priority,
// current REB; a waiting task with its posted and needed ECB counts). Whole
// lines only: the list stops before the line that would pass the room.
#include "vt_listing.h"

extern "C" int vtglist(char *buf, int room) {
  vt_text out;
  vt_text_start(&out, buf, room);
  WTTGCB *tg = vt_tgcb();
  if (!tg) return 0;
  for (WTTCB *t = tg->maintask; t; t = vt_ring_next(tg, t)) {
    bool ok = t->state == WT_WAITING
                  ? vt_text_add(&out, "%08x [%-8.8s] [%s] pri[%d] reb[%08x]  C[%d] N[%d]\n",
                                (unsigned)t->self, t->name, vtdstate(t->self), (int)t->priority,
                                (unsigned)qw(t->curreb), (int)t->wposted, (int)t->wneed)
                  : vt_text_add(&out, "%08x [%-8.8s] [%s] pri[%d] reb[%08x]\n", (unsigned)t->self,
                                t->name, vtdstate(t->self), (int)t->priority,
                                (unsigned)qw(t->curreb));
    if (!ok) break;
  }
  return out.len;
}
