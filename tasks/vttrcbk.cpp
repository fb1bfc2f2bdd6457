// Writes a task's traceback to the log.
// Entry point with the result its callers rely on until the subsystem is built.
#include "tasks.h"

extern "C" int vttrcbk(word task, const char *title, int frames, const char *start, word sp, word ip) {
  return 0;
}
