// vartrct: writes or queues one run-time trace line. This system keeps no
// run-time trace, so the line is dropped.
#include "supervisor.h"

extern "C" void vartrct(int kind, const char *text1, const char *text2) {}
