// wiinfo: what the matched module entry of a use record's image says of
// itself: application type, its own words, and the image's release text.
#include "vi.h"

int wiinfo(IDB *use, word *out) {
  for (int i = 1; i < 10; i++) out[i] = 0;
  IDB *u = vi_use(use);
  if (!u) return 0;
  PIDB *p = u->pidb;
  PIDB *m = p->main ? p->main : p;
  if (VI_MODENTRY *e = p->modentry) {
    out[1] = e->apptype;
    out[2] = e->w8;
    out[7] = e->w1;
    out[8] = e->w2;
    out[9] = e->w0;
  }
  if (m->info) memcpy(&out[3], m->info->release, 16);
  return 0;
}
