// Use records: linking to and from their descriptor, making one.
#include "vi.h"

void vi_link_use(IDB *u) {
  vi_hold2_up();
  u->dnext = u->pidb->uses;
  u->pidb->uses = u;
  vi_hold2_down();
}

bool vi_unlink_use(IDB *u) {
  PIDB *p = u->pidb;
  if (!p) return false;
  for (IDB **pp = &p->uses; *pp; pp = &(*pp)->dnext)
    if (*pp == u) {
      *pp = u->dnext;
      u->dnext = nullptr;
      return true;
    }
  return false;
}

IDB *vi_new_use(PIDB *p, word owner, word module, word kind) {
  IDB *u = (IDB *)vi_alloc(vi_gcb()->idbpool, sizeof(IDB));
  if (!u) return nullptr;
  u->pidb = p;
  u->owner = owner;
  u->module = module;
  u->kind = kind;
  vi_link_use(u);
  return u;
}
