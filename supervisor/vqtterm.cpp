// vqtterm: communications end of a task. Least body until communications
// access is built: a task has nothing of it to release.
#include "qel.h"

extern "C" int vqtterm(void *task) { return 0; }
