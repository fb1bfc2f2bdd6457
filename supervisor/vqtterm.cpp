// vqtterm: communications end of a task: a task holds nothing of
// communications access here, so nothing is released (answers 0).
#include "supervisor.h"

extern "C" int vqtterm(void *task) { return 0; }
