// vtlogerrmsg: the task manager's system-log hook; this host keeps no
// system log, so it writes nothing.
#include "tasks.h"

extern "C" void vtlogerrmsg(const char *format, ...) {}
