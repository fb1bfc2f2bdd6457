// Opens a member of a directory.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxmopen(void **handle, void *dir, const char *member, int len, const char *type, const word *open) {
  if (handle) *handle = nullptr;
  return (int)0x80001006u;
}
