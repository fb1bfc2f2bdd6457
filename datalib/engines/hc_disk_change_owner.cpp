// hc_disk_change_owner: the member block that now owns the engine file.
#include "hcdisk.h"

extern "C" int hc_disk_change_owner(void *file, WCPF *member) {
  HC_FCB *b = hc_fcb(file);
  if (!b) return WCEBDPTR;
  b->member = member;
  return 0;
}
