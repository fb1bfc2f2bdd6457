// Per-task end of external I/O, first of the subsystem task ends: the host
// part ends; nothing else to do until the subsystem exists.
#include "extio.h"

extern "C" void vxtterm(word task) {
  hxtterm(task);
}
