// The end of the host file layer: the terminal and the file-system
// extension are given back.
#include "hxlocal.h"

extern "C" void hxterm(void) {
  HX_GCB *g = hx_gcb();
  if (!g) return;
  if (g->termfd >= 0) close(g->termfd);
  g->termfd = -1;
  if (zn_extension *x = g->znelm) {
    g->znelm = nullptr;
    if (x->head.destroy) x->head.destroy(x);
  }
}
