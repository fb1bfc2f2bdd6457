// vtsigdef: default signal handling in a child process before it runs
// another program: every signal the kernel library caught gets its default
// action back.
#include "../vtlocal.h"

extern "C" int vtsigdef(void) { return zntConfigureSignals(0, ZN_SIG_DEFAULT); }
