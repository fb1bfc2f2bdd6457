// catchshut: hang-up, quit and terminate. The event task carries no shutdown
// request today, so the signal takes the host's default action and ends the
// process, as it would without the task world's handlers.
#include "htlocal.h"

extern "C" void catchshut(int signo, siginfo_t *, void *) { ht_default_action(signo); }
