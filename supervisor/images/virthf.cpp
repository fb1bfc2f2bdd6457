// virthf: the image manager's reclaim hook: unloads the loaded images that
// nobody uses. 1 when at least one went.
#include "vi.h"

int virthf(int kind) {
  VI_GCB *g = vi_gcb();
  if (kind != 1 || !g || (g->flags & VI_FNOIMGUNLOAD)) return 0;
  int any = 0;
  for (PIDB *p = g->chain; p;) {
    PIDB *next = p->next;
    if (p->codestart && !p->uses && !(p->flags & VI_PPERM) && vviunld(p, 1) == 0) any = 1;
    p = next;
  }
  return any;
}
