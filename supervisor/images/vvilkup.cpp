// vvilkup: finds a descriptor by its 8-character name: the chain in order,
// and within each main descriptor its sub-images.
#include "vi.h"

PIDB *vvilkup(const char *name8) {
  for (PIDB *p = vi_gcb()->chain; p; p = p->next) {
    if (memcmp(p->name, name8, 8) == 0) return p;
    for (PIDB *s = p->sub; s; s = s->sub)
      if (memcmp(s->name, name8, 8) == 0) return s;
  }
  return nullptr;
}
