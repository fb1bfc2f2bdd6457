// Opens a member.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcopen(void **handle, void *req) {
  if (handle) *handle = nullptr;
  return (int)0x8040380Fu;
}
