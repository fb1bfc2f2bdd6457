// Gives a task its host-I/O block.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hxtinit(word task) {
  return 0;
}
