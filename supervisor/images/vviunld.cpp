// vviunld: unloads an image whose last use ended, under the unloading rules.
// The termination routine of every module the image exported is called
// first; whenever it was called, the module goes back on demand, so that
// the next call into it loads and starts it again rather than entering a
// module that has ended.
#include "vi.h"


// Whether any task has entered a module whose vector the image exported.
static bool entered(PIDB *p) {
  PIDB **own = vi_owners();
  for (int m = 0; m < QEL_MODULES; m++)
    if (own[m] == p && vi_entered_by_any(m)) return true;
  return false;
}

static bool in_use(PIDB *p) {
  if (p->uses) return true;
  for (PIDB *s = p->sub; s; s = s->sub)
    if (s->uses) return true;
  return entered(p);
}

int vviunld(PIDB *p, word flag) {
  if (p->main) p = p->main;
  if (in_use(p)) return WIWINUSE;
  // A permanent image (the executable and its modules) is never ended: the
  // termination slots of the executable's own vectors end the system.
  if (p->flags & VI_PPERM) return WIWINUSE;
  VI_GCB *g = vi_gcb();
  word *vec = vi_vectors();
  PIDB **own = vi_owners();
  word demand = vi_demand_base();
  for (int m = 0; m < QEL_MODULES; m++) {
    if (own[m] != p) continue;
    if (vec[m] != demand) {
      int (*term)(void) = (int (*)(void))qp<void>(qp<word>(vec[m])[1]);
      if (term) term();
      vec[m] = demand;
    }
    own[m] = nullptr;
  }
  if (p->codestart) {
    bool keep = (p->flags & VI_PPERM) || (g->flags & VI_FNOIMGUNLOAD) ||
                !((g->flags & VI_FIMGUNLOAD) || (p->flags & VI_PUNLOAD) || (flag & 1) ||
                  g->loadmemsize == 1);
    if (keep) return WIWINUSE;
    hipurge(p);
    p->codestart = 0;
  }
  vi_free_pidb(p);
  return 0;
}
