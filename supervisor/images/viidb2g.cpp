// viidb2g: the entry point of the module a use record names.
#include "vi.h"

int viidb2g(IDB *use, word *entry) {
  if (entry) *entry = 0;
  IDB *u = vi_use(use);
  if (!u) return WIENOIDB;
  PIDB *p = u->pidb;
  PIDB *m = p->main ? p->main : p;
  if (vi_plain(m->type)) return WIETYPE;
  if (entry) *entry = qw((void *)p->entry);
  return 0;
}
