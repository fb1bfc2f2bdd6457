// Removes the running task's first task message and gives its block back
// with the length it was allocated with.
#include "vtlocal.h"

extern "C" int wtrecvr(void) {
  WTTCB *t = vt_running();
  WTTMSG *m = qp<WTTMSG>(t->msghead);
  if (!m) return WTWNOMSG;
  t->msghead = qw(m->next);
  if (!m->next) t->msgtail = 0;
  if (WMPOOL *p = t->heappool) p->free(p, m, sizeof(WTTMSG) + m->len, 0);
  return 0;
}
