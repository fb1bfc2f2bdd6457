// virv2g: a run environment's use of a vector of addresses inside an image.
#include "viaddr.h"

int virv2g(const word *src, word *out, int count, WTREB *reb, PIDB *pidb) {
  for (int i = 0; i < count; i++) out[i] = src[i];
  return vi_addr_use(pidb, qw(reb), VI_KREBADDR);
}
