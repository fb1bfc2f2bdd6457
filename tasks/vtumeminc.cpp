// vtumeminc: adds to the process's and the task's memory in use while usage
// timing is on. No usage statistics are kept today, so nothing is counted.
#include "tasks.h"

extern "C" void vtumeminc(word task, word bytes) {}
