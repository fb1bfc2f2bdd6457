// vvifake: a sub-image descriptor for a module entry of a loaded image
// other than the one asked for, so that the module can be found by name.
#include "vi.h"

PIDB *vvifake(PIDB *main, VI_MODENTRY *m) {
  PIDB *s = (PIDB *)vi_alloc(vi_gcb()->pidbpool, sizeof(PIDB));
  if (!s) return nullptr;
  memcpy(s->name, m->name, 8);
  s->main = main;
  s->entry = m->entry;
  s->modentry = m;
  s->flags = m->flags;
  s->type = m->apptype;
  s->codestart = main->codestart;
  s->codesize = main->codesize;
  s->info = main->info;
  s->sub = main->sub;
  if (main->sub) main->sub->subprev = s;
  main->sub = s;
  return s;
}
