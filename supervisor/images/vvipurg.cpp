// vvipurg: purges an unused loaded image to keep the loaded total under
// the LOADMEMSIZE limit.
#include "vi.h"


int vvipurg(PIDB *p) {
  VI_GCB *g = vi_gcb();
  if (p->main || p->uses || !p->codestart || (p->flags & VI_PPERM) || (g->flags & VI_FNOIMGUNLOAD))
    return WIWINUSE;
  for (PIDB *s = p->sub; s; s = s->sub)
    if (s->uses) return WIWINUSE;
  PIDB **own = vi_owners();
  for (int m = 0; m < QEL_MODULES; m++)
    if (own[m] == p) return WIWINUSE;
  hipurge(p);
  p->codestart = 0;
  vi_free_pidb(p);
  return 0;
}
