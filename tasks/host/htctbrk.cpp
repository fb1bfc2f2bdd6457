// htctbrk: interrupt and user signal 2. The event task raises no attention
// today, so the signal takes the host's default action and ends the
// process, as it would without the task world's handlers.
#include "htlocal.h"

extern "C" void htctbrk(int signo, siginfo_t *, void *) { ht_default_action(signo); }
