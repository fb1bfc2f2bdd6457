// Record number to position token.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxr2pos(void *handle, word record, word *token) {
  return (int)0x80001014u;
}
