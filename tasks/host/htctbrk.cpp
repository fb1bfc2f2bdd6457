// htctbrk: interrupt and user signal 2 raise attention. Attention handling
// comes with the event task's own step; until then the signal takes the
// host's default action and ends the process, as it did before the task
// world had handlers.
#include "htlocal.h"

extern "C" void htctbrk(int signo, siginfo_t *, void *) { ht_default_action(signo); }
