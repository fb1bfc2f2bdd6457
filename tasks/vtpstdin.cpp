// Whether standard input has something to read now.
#include "tasks.h"

extern "C" int vtpstdin(void) { return vtselect(0); }
