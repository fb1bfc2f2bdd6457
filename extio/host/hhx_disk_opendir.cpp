// Opens a directory stream into a directory block's stream field.
#include "hxfiles.h"

extern "C" int hhx_disk_opendir(void *dcb, const char *path, int len) {
  VX_DCB *d = (VX_DCB *)dcb;
  if (!d) return -1;
  void *s = nullptr;
  int rc = hx_disk_opendir(&s, path, len);
  if (rc == 0) d->stream = qw(s);
  return rc;
}
