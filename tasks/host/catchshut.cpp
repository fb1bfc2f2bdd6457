// catchshut: hang-up, quit and terminate. The shutdown request that the event
// task carries out, and the shutdown timer that guards it, come with their
// own steps; until then the signal takes the host's default action and ends
// the process, as it did before the task world had handlers.
#include "htlocal.h"

extern "C" void catchshut(int signo, siginfo_t *, void *) { ht_default_action(signo); }
