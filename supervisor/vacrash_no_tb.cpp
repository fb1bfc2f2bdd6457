// vacrash_no_tb: the crash road without a traceback, for the configuration
// step before tasks can write one. It always ends the process with 5.
#include "supervisor.h"

extern "C" void vacrash_no_tb(void) {
  va_crash_road(false);
  haexit(VA_XCRASH);
}
