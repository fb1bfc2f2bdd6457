// vir2g: a run environment's use of an address inside an image.
#include "viaddr.h"

int vir2g(word address, word *out, WTREB *reb, PIDB *pidb) {
  if (out) *out = address;
  if (address == 0) return 0;
  if (!pidb) {
    if (out) *out = 0;
    return W_ENOSUP;
  }
  return vi_addr_use(pidb, qw(reb), VI_KREBADDR);
}
