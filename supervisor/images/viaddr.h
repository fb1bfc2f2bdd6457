// Uses of addresses inside an image, recorded once per owner.
#pragma once
#include "vi.h"

// Records a use of kind by owner of the descriptor (once per owner); 0,
// WIENOIDB for an address that is no descriptor, or the code of a missing
// record.
static inline int vi_addr_use(PIDB *pidb, word owner, word kind) {
  if (!pidb) return 0;
  PIDB *p = vi_pidb(pidb);
  if (!p) return WIENOIDB;
  for (IDB *u = p->uses; u; u = u->dnext)
    if (u->owner == owner && u->kind == kind) return 0;
  return vi_new_use(p, owner, 0, kind) ? 0 : W_ENOMEM;
}
