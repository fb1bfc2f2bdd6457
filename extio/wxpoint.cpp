// Positions a handle.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxpoint(void *handle, word token) {
  return (int)0x80001014u;
}
