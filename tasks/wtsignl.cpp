// Sends a task signal. Today no handler stack is kept, so the signal is
// ignored, as by a task that was never merged, and 0 is answered.
#include "tasks.h"

extern "C" int wtsignl(word task, word signo, void *record, WTECB *result) { return 0; }
