// Host path work areas of a task.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hxtatcb(word task) {
  return 0;
}
