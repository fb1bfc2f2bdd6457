// Opens an external file: none can be opened yet, and no handle is given.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxopen(void **handle, const char *fileref, void *reb, const word *desc) {
  if (handle) *handle = nullptr;
  return (int)0x80001025u;
}
