// viinit: initialisation of image management: its pools, the search path,
// the executable registered as the first and permanent image with a use by
// the current task, a sub-image for each of its modules, and the export of
// the supervisor vector (module 0) and the host vector (module 1).
#include "vi.h"

int viinit(void) {
  VI_GCB *g = vi_gcb();
  void *owner = vi_task() ? (void *)vi_task() : (void *)1;
  WMPOOL *pool = nullptr;
  if (wmtpc(&pool, 4096, 4096, 0, owner) || !pool)
    wynever(W_ENOMEM, "VIINIT", "NO MEMORY FOR PATH POOL");
  g->pathpool = pool;
  hiinit();
  pool = nullptr;
  if (wmtpcf(&pool, sizeof(PIDB), 75, 75, 0, owner) || !pool)
    wynever(W_ENOMEM, "VIINIT", "NO MEMORY FOR PIDB POOL");
  g->pidbpool = pool;
  pool = nullptr;
  if (wmtpcf(&pool, sizeof(IDB), 200, 200, 0, owner) || !pool)
    wynever(W_ENOMEM, "VIINIT", "NO MEMORY FOR IDB POOL");
  g->idbpool = pool;

  PIDB *self = gcb_ptr<PIDB>(GCB_PIDB);
  vvvspidb(self);
  memcpy(self->name, "qel     ", 8);
  self->flags |= VI_PPERM;
  self->type = VI_CAP;
  wtsini((WTSEM *)self->sem);
  self->info = self->mcn_main(v_global_gcb_anchor, self);
  self->next = g->chain;
  if (g->chain) g->chain->prev = self;
  g->chain = self;
  if (!vi_new_use(self, qw(vi_task()), 0, VI_KLOAD))
    wynever(W_ENOMEM, "VIINIT", "NO MEMORY FOR IDB");
  for (VI_MODENTRY **m = self->info ? self->info->modules : nullptr; m && *m; m++) {
    PIDB *s = vvifake(self, *m);
    if (!s) wynever(W_ENOMEM, "VIINIT", "NO MEMORY FOR PIDB");
    s->flags |= VI_PPERM;
  }
  hiexprt(VI_MWTBL, wtbl, self);
  hiexprt(VI_MVTBL, vtbl, self);
  hiinit2();
  return 0;
}
