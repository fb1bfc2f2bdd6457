// hzclnwt: the child-process manager forgets the waits of an ending task.
// Least body until child processes are built: no task has any waits yet.
#include "qel.h"

extern "C" int hzclnwt(word seq) { return 0; }
