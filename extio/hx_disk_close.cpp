// Closes a host file.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_disk_close(void *block) {
  return 0;
}
