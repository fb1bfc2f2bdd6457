// vtgtname: at most `most` tasks of the ring, each with its index (from 1),
// id and name, their ids recorded; then as much of the trailer as fits.
// Returns the index of the last task listed (0: none).
#include "vt_listing.h"

extern "C" int vtgtname(char *buf, int room, word *ids, int most, const char *trailer) {
  vt_text out;
  vt_text_start(&out, buf, room);
  WTTGCB *tg = vt_tgcb();
  int n = 0;
  for (WTTCB *t = tg ? tg->maintask : nullptr; t && n < most; t = vt_ring_next(tg, t)) {
    if (!vt_text_add(&out, "[%3d] %08x [%-8.8s]  \n", n + 1, (unsigned)t->self, t->name)) break;
    if (ids) ids[n] = t->self;
    n++;
  }
  if (trailer && buf && room > 0) {
    size_t l = strlen(trailer);
    size_t left = (size_t)(room - 1 - out.len);
    if (l > left) l = left;
    memcpy(buf + out.len, trailer, l);
    out.len += (int)l;
    buf[out.len] = 0;
  }
  return n;
}
