// Changes a handle's buffer count.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wccnob(void *handle, int count, int *out) {
  return (int)0x80003818u;
}
