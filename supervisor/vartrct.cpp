// Writes or queues one run-time trace line.
// Entry point with the result its callers rely on until the subsystem is built.
#include "supervisor.h"

extern "C" void vartrct(int kind, const char *text1, const char *text2) {}
