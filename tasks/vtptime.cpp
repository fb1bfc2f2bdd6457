// vtptime: usage statistics at a session's start (1) and end (0). Until the
// statistics are kept, every run environment has statistics mode 0 and
// nothing is printed.
#include "tasks.h"

extern "C" void vtptime(void *reb, int32_t starting) {}
