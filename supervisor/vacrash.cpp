// vacrash: the crash road. Until the orderly road through the event task
// and the kernel task is part of the supervisor, a crash replays the queued
// log text and ends the process with exit code 5, the code of every
// immediate end of the crash road.
#include "supervisor.h"
#include "options.h"

extern "C" void vacrash(void) {
  vypsync();
  haexit(5);
}
