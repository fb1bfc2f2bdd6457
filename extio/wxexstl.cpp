// Whether a file reference exists: none does yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxexstl(const char *fileref, void *reb) {
  return 4100;
}
