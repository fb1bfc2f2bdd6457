// hiidb2h: the loader handle of a use record's image.
#include "vi.h"

int hiidb2h(IDB *use, void **handle) {
  IDB *u = vi_use(use);
  PIDB *p = u ? (u->pidb->main ? u->pidb->main : u->pidb) : nullptr;
  *handle = p ? p->loader : nullptr;
  return p ? 0 : WIENOIDB;
}
