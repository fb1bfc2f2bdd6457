// vxinitbc: the pre-initialisation of external I/O clears the global
// block's flags, its default-terminator word and the word before them;
// nothing in the executable sets them later.
#include "vxint.h"

extern "C" int vxinitbc(void) {
  VX_GCB *g = vx_gcb();
  if (g) g->termdev = 0, g->flags = 0, g->defterm = 0;
  return 0;
}
