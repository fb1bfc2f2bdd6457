// Member creation check: no member type is known yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int wcvfout(void *req, word *limits) {
  return (int)0x8040380Fu;
}
