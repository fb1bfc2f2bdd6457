// File references of the small file services: the list of the external-I/O
// block, the lookup by name, and the extension table.
#include "extio.h"
#include <ctype.h>

// Members of type "MESSAGE " are the files NAME.msg, their names in lower case.
const VX_EXTROW vx_exttab[] = {
    {{'M', 'E', 'S', 'S', 'A', 'G', 'E', ' '}, "msg", 1},
    {{0}, nullptr, 0},
};

extern "C" const VX_EXTROW *vx_ftype_to_ext(const char *ftype) {
  if (!ftype) return nullptr;
  for (const VX_EXTROW *r = vx_exttab; r->ext; r++) {
    int i = 0;
    while (i < 8 && toupper((unsigned char)ftype[i]) == r->ftype[i]) i++;
    if (i == 8) return r;
  }
  return nullptr;
}

extern "C" VX_FREF *vx_fref_find(const char *name) {
  VX_GCB *g = vx_gcb();
  if (!g || !name) return nullptr;
  char n[8];
  for (int i = 0; i < 8; i++) n[i] = (char)toupper((unsigned char)name[i]);
  for (VX_FREF *f = g->frefs; f; f = f->next)
    if (memcmp(f->name, n, 8) == 0) return f;
  return nullptr;
}
