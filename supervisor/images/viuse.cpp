// Use records: linking to and from their descriptor, making one.
#include "vi.h"

// Needs u->pidb set beforehand; the newest use goes to the head.
void vi_link_use(IDB *u) {
  vi_hold2_up();
  u->dnext = u->pidb->uses;
  u->pidb->uses = u;
  vi_hold2_down();
}

// Takes no hold itself, so widelet raises it around the call; u->pidb stays set because widelet
// still reads it afterwards.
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

// Compares addresses without reading through the argument, so a pointer to a descriptor no longer
// listed can be passed.
PIDB *vi_pidb(const PIDB *p) {
  VI_GCB *g = vi_gcb();
  if (!p || !g) return nullptr;
  for (PIDB *m = g->chain; m; m = m->next) {
    if (m == p) return m;
    for (PIDB *s = m->sub; s; s = s->sub)
      if (s == p) return s;
  }
  return nullptr;
}

IDB *vi_use(const IDB *u) {
  VI_GCB *g = vi_gcb();
  if (!u || !g) return nullptr;
  for (PIDB *m = g->chain; m; m = m->next) {
    for (IDB *x = m->uses; x; x = x->dnext)
      if (x == u) return x;
    for (PIDB *s = m->sub; s; s = s->sub)
      for (IDB *x = s->uses; x; x = x->dnext)
        if (x == u) return x;
  }
  return nullptr;
}

IDB *vi_new_use(PIDB *p, word owner, word module, word kind) {
  IDB *u = (IDB *)vi_alloc(vi_gcb()->idbpool, sizeof(IDB));
  if (!u) return nullptr;
  u->pidb = p;
  u->owner = owner;
  u->module = module;
  u->kind = kind;
  // Linked last, once owner, module and kind are filled in.
  vi_link_use(u);
  return u;
}
