// vid2g: a task's use of an address inside an image: recorded once, the
// address given back unchanged (code addresses need no conversion here).
#include "viaddr.h"

int vid2g(word address, word *out, word task, PIDB *pidb) {
  if (out) *out = address;
  if (address == 0) return 0;
  return vi_addr_use(pidb, vi_taskid(task), VI_KTASKADDR);
}
