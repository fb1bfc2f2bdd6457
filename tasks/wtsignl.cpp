// Sends a task signal.
// Entry point with the result its callers rely on until the subsystem is built.
// The signal is ignored, as by a task not yet merged.
#include "tasks.h"

extern "C" int wtsignl(word task, word signo, void *record, WTECB *result) { return 0; }
