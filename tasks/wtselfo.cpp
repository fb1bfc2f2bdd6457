// The running task's id.
#include "vtlocal.h"

extern "C" word wtselfo(void) { return gcb_word(GCB_WTSELF); }
