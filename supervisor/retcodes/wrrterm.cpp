// wrrterm: frees every frame of an ending run environment.
#include "wrint.h"

extern "C" void wrrterm(WTREB *reb) {
  if (!reb) return;
  wr_hold2_up();
  WRFL *f = qp<WRFL>(wr_reb_frames(reb));
  wr_reb_frames(reb) = 0;
  while (f) {
    WRFL *next = f->next;
    if (!wr_frame(f)) break;  // a damaged chain: stop rather than follow it
    WMPOOL *pool = f->pool;
    wr_empty(pool, &f->list, &f->spares, 0);
    while (WR_ENTRY *s = f->spares) {
      f->spares = s->next;
      wr_free_entry(pool, s);
    }
    memset(f, 0, sizeof *f);
    vmfree_handler(pool, f, sizeof(WRFL), 0);
    f = next;
  }
  wr_hold2_down();
}
