// Writes a record: no file is open for output.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxwrite(void *handle, const void *text, int length, int cc) {
  return (int)0x80001023u;
}
