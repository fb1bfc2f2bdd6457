// vtumeminc: adds to the process's and the task's memory in use while usage
// timing is on. The usage statistics are not kept yet, so nothing is counted.
#include "tasks.h"

extern "C" void vtumeminc(word task, word bytes) {}
