// vtdrunq: the run queues of priorities 0 to 4, each READY task under its
// priority's heading.
#include "vt_listing.h"

extern "C" int vtdrunq(char *buf, int room) {
  vt_text out;
  vt_text_start(&out, buf, room);
  WTTGCB *tg = vt_tgcb();
  if (!tg) return 0;
  for (int p = 0; p <= 4 && p < WT_NPRI; p++) {
    if (!vt_text_add(&out, "[Priority %d]\n", p)) break;
    for (WTTCB *t = tg->rq[p].first; t; t = t->rqlink)
      if (t->state == WT_READY && !vt_text_add(&out, "  %08x  [%-8.8s]\n", (unsigned)t->self, t->name))
        return out.len;
  }
  return out.len;
}
