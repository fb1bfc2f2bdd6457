// hx_disk_flush: the host layer keeps no buffers, so there is nothing to write.
#include "hxdisk.h"

extern "C" int hx_disk_flush(HX_FILE *b) {
  (void)b;
  return 0;
}
