// widelet: drops a use record; the last use of an image may unload it.
#include "vi.h"

int widelet(IDB *use, word flag) {
  IDB *u = vi_use(use);
  if (!u) return WIENOIDB;
  vi_hold2_up();
  if (!vi_unlink_use(u)) {
    vi_hold2_down();
    return WIENOIDB;
  }
  vi_hold2_down();
  PIDB *p = u->pidb;
  // The owner no longer counts as having entered the module.
  if (u->module && u->module < (word)QEL_MODULES && u->kind == VI_KLOAD) {
    vi_mark_left((int)u->module, u->owner);
  }
  VI_GCB *g = vi_gcb();
  if (p->uses) {
    vi_free(g->idbpool, u, sizeof(IDB));
    return 0;
  }
  if (p->main && (p->flags & VI_PSUBNAME)) {
    PIDB *m = p->main;
    if (p->subprev) p->subprev->sub = p->sub;
    else m->sub = p->sub;
    if (p->sub) p->sub->subprev = p->subprev;
    vi_free(g->pidbpool, p, sizeof(PIDB));
    p = m;
  }
  vviunld(p, flag);
  vi_free(g->idbpool, u, sizeof(IDB));
  return 0;
}
