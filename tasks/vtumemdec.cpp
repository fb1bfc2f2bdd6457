// vtumemdec: subtracts from the process's and the task's memory in use while
// usage timing is on. The usage statistics are not kept yet.
#include "tasks.h"

extern "C" void vtumemdec(word task, word bytes) {}
