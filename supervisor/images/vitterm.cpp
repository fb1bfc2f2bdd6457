// vitterm: an ending task drops every use it holds; with TTERMROLLOUT the
// images are unloaded as well.
#include "vi.h"

// Drops the uses of one owner (kinds that owner can hold), restarting the
// walk after each drop since a drop may free descriptors.
int vi_drop_owner(word owner, bool reb, word flag) {
  VI_GCB *g = vi_gcb();
  if (!g || !g->idbpool) return 0;
  for (;;) {
    IDB *hit = nullptr;
    for (PIDB *p = g->chain; p && !hit; p = p->next) {
      for (IDB *u = p->uses; u && !hit; u = u->dnext)
        if (u->owner == owner && ((u->kind == VI_KREBADDR) == reb)) hit = u;
      for (PIDB *s = p->sub; s && !hit; s = s->sub)
        for (IDB *u = s->uses; u && !hit; u = u->dnext)
          if (u->owner == owner && ((u->kind == VI_KREBADDR) == reb)) hit = u;
    }
    if (!hit) return 0;
    widelet(hit, flag);
  }
}

int vitterm(void *task) {
  VI_GCB *g = vi_gcb();
  return vi_drop_owner(qw(task), false, (g && (g->flags & VI_FTTERMROLLOUT)) ? 1 : 0);
}
