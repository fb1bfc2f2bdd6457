// wktterm: the message library's task end (frees the task's message buffer).
// Least body until the message library is built: no task has a buffer yet.
#include "qel.h"

extern "C" int wktterm(void *task) { return 0; }
