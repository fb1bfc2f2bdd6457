// viname: registers a named sub-image under a main descriptor.
#include "vi.h"

int viname(const char *name, vi_modentry_fn entry, VI_MODENTRY *modentry, PIDB *mainp) {
  char n8[8];
  vi_name8(n8, name, false);
  if (vvilkup(n8)) return WIESUBEX;
  PIDB *s = (PIDB *)vi_alloc(vi_gcb()->pidbpool, sizeof(PIDB));
  if (!s) return W_ENOMEM;
  memcpy(s->name, n8, 8);
  s->entry = entry;
  s->modentry = modentry;
  s->flags = VI_PSUBNAME;
  // On a sub-image, sub means the next sibling, and vvilkup looks just one level down, so a
  // sub-image given as parent is replaced by its main.
  if (mainp && mainp->main) mainp = mainp->main;
  s->main = mainp;
  if (mainp) {
    s->codestart = mainp->codestart;
    s->codesize = mainp->codesize;
    s->info = mainp->info;
    vi_hold2_up();
    s->sub = mainp->sub;
    // The back link lets widelet take the descriptor out without walking the list.
    if (mainp->sub) mainp->sub->subprev = s;
    mainp->sub = s;
    vi_hold2_down();
  }
  return 0;
}
