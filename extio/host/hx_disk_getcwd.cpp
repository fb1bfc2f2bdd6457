// The current directory into the caller's buffer (NUL-terminated): its
// length, in *room too; 0 when it cannot be read or does not fit.
#include "hxfiles.h"

extern "C" int hx_disk_getcwd(char *buf, int *room) {
  if (!buf || !room || *room <= 0 || !getcwd(buf, (size_t)*room)) {
    if (room) *room = 0;
    return 0;
  }
  *room = (int)strlen(buf);
  return *room;
}
