// MAIN's id.
#include "vtlocal.h"

// Both entry points read maintask from the TGCB at each call.
extern "C" word vthstid(void) { return vt_id(vt_tgcb()->maintask); }
extern "C" word vtmain(void) { return vt_id(vt_tgcb()->maintask); }
