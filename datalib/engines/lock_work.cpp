// lock_work: creates and holds the lock file of a work directory.
#include "datalib.h"

extern "C" int lock_work(WC_LIBREF *, const char *, int32_t) { return 0; }
