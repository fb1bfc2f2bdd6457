// Opens a directory.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxdopen(void **handle, const char *fileref, void *reb) {
  if (handle) *handle = nullptr;
  return (int)0x80001006u;
}
