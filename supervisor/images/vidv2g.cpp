// vidv2g: a task's use of a vector of addresses inside an image: recorded
// once, the words copied unchanged.
#include "viaddr.h"

int vidv2g(const word *src, word *out, int count, word task, PIDB *pidb) {
  for (int i = 0; i < count; i++) out[i] = src[i];
  return vi_addr_use(pidb, vi_taskid(task), VI_KTASKADDR);
}
