// The next name of a directory stream (not NUL-terminated), or 4097 at the
// end; names beginning with "." are passed over unless flag 16 is given.
#include "hxfiles.h"
#include <dirent.h>

extern "C" int hx_disk_readdir(void *stream, char *name, int *len, word flags) {
  if (!stream || !name || !len) return -1;
  for (;;) {
    errno = 0;
    struct dirent *e = readdir((DIR *)stream);
    if (!e) return errno ? errno : 4097;
    if (e->d_name[0] == '.' && !(flags & 16)) continue;
    int n = (int)strlen(e->d_name);
    memcpy(name, e->d_name, (size_t)n);
    *len = n;
    return 0;
  }
}
