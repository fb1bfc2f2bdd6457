// hzclnwt: the child-process manager forgets the waits of an ending task.
// No task waits for a child process on this host: it answers 0.
#include "util.h"

extern "C" int hzclnwt(word seq) { return 0; }
