// Reads a page.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcread(void *handle, void **buffer, word page, word mode) {
  return (int)W_EEOF;
}
