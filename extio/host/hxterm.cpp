// The end of the host file layer: every disk file the layer opened for
// itself is closed, then the terminal, and the file-system extension is
// given back.
#include "hxlocal.h"

extern "C" void hxterm(void) {
  HX_GCB *g = hx_gcb();
  if (!g) return;
  HX_FILE **head = hxd_openlist();
  for (HX_FILE *f = head ? *head : nullptr; f;) {
    HX_FILE *next = f->next;
    if (f->kind == HX_KDISK) hx_disk_close(f);
    f = next;
  }
  if (g->termfd >= 0) close(g->termfd);
  g->termfd = -1;
  if (zn_extension *x = g->znelm) {
    g->znelm = nullptr;
    if (x->head.destroy) x->head.destroy(x);
  }
}
