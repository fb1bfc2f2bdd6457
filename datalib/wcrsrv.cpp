// Appends a page.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcrsrv(void *handle, void **buffer, word mode) {
  return (int)0x80003818u;
}
