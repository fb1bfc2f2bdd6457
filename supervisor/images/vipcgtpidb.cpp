// vipcgtpidb: the first descriptor of the chain whose range holds an address.
#include "vi.h"

PIDB *vipcgtpidb(word a) {
  for (PIDB *p = vi_gcb()->chain; p; p = p->next)
    if (vipcinpidb(p, a)) return p;
  return nullptr;
}
