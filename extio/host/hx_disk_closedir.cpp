// Closes a directory stream.
#include "hxfiles.h"
#include <dirent.h>

extern "C" int hx_disk_closedir(void *stream) {
  if (!stream) return -1;
  return closedir((DIR *)stream) == 0 ? 0 : errno;
}
