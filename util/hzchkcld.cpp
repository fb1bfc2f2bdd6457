// hzchkcld: reaps the child processes that ended, for the event task. The
// child-process manager that keeps them is not part of this system, so no
// child is reaped here (their waiters reap them with ht_waitforpid).
#include "util.h"

extern "C" int hzchkcld(void) { return 0; }
