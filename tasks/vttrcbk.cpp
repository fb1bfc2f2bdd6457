// Writes a task's traceback to the log. No frame information is kept today:
// nothing is written and 0 is answered (the fault line says so itself).
#include "tasks.h"

extern "C" int vttrcbk(word task, const char *title, int frames, const char *start, word sp, word ip) {
  return 0;
}
