// wktterm: the message library's task end (frees the task's message
// buffer). No task holds such a buffer on this host: it answers 0.
#include "options.h"

extern "C" int wktterm(void *task) { return 0; }
