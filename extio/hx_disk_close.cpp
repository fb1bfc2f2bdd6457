// Closes a host file opened by hx_disk_open and frees its block.
#include "hxsimple.h"

extern "C" int hx_disk_close(void *block) {
  HX_SIMPLE *b = (HX_SIMPLE *)block;
  if (!b) return EBADF;
  if (close((int)b->fd)) return errno;
  vmfree_handler(gcb_ptr<WMPOOL>(GCB_SYSPOOL), b, sizeof(HX_SIMPLE), 0);
  return 0;
}
