// wzkilpid: hzkill for a process id (the same refusals).
#include "wzlocal.h"

extern "C" int32_t wzkilpid(int32_t *pid, double mode) { return hzkill(pid, mode); }
