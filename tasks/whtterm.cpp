// The messaging part of a task's deletion: its run-loop records are given
// back, its wait records are detached, every message whose ECB the task holds forgets it (so that
// no post lands in the ended task's stack), the queues it created are
// destroyed and the handles it opened closed.
#include <initializer_list>
#include "whlocal.h"

static void detach_ecbs(WHGCB *g, WTTCB *t) {
  for (int32_t i = 0; i <= g->queues.high; i++) {
    WHQUEUE *q = whvqid(g->queues.v[i]);
    if (!q) continue;
    for (WHLIST *l : {&q->urgent, &q->normal})
      for (WHMSG *m = l->first; m; m = m->next)
        if (m->ecbtask == t) {
          m->ecb = nullptr;
          m->sendhnd = 0;
          m->ecbtask = nullptr;
        }
  }
}

extern "C" int whtterm(void *task) {
  WTTCB *t = static_cast<WTTCB *>(task);
  if (qw(t) == 1) t = vt_running();
  vt_runloop_release(t);
  WHGCB *g = wh_gcb();
  if (!t || !g) {
    if (t) t->msganchor = 0;
    return 0;
  }
  detach_ecbs(g, t);
  WHTASK *tb = qp<WHTASK>(t->msganchor);
  if (!tb) return 0;
  for (WHTWAIT *&r : tb->waits)
    if (r) {
      r->state = WHW_DETACHED;
      wh_free_record(r);
      r = nullptr;
    }
  for (int32_t i = 0; i <= tb->queues.high; i++)
    if (word id = tb->queues.v[i]) whdstry(id);
  for (int32_t i = 0; i <= tb->handles.high; i++)
    if (word h = tb->handles.v[i]) whclose(h);
  whslfree(&tb->handles);
  whslfree(&tb->queues);
  wh_free(tb, sizeof *tb);
  t->msganchor = 0;
  return 0;
}
