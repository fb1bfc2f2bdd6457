// Reads a record: no file is open for input.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxread(void *handle, void **record, int *length, word zero) {
  return (int)0x80001020u;
}
