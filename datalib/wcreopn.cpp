// Re-opens a member handle.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcreopn(void *handle, int mode) {
  return (int)0x80003818u;
}
