// wxdasgn: deassigns a file reference; one still open is refused.
#include "extio.h"
#include "memory.h"

extern "C" int wxdasgn(const char *fileref, void *reb) {
  (void)reb;
  VX_GCB *g = vx_gcb();
  VX_FREF *f = vx_fref_find(fileref);
  if (!g || !f) return (int)WXENOREF;
  if (f->opens > 0) return (int)WXEINUSE;
  VX_FREF **pp = &g->frefs;
  while (*pp != f) pp = &(*pp)->next;
  *pp = f->next;
  WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (f->paths) vmfree_handler(sp, f->paths, (uint32_t)f->pathbytes, 0);
  vmfree_handler(sp, f, sizeof *f, 0);
  return 0;
}
