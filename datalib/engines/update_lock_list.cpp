// update_lock_list: adds a WORK lock record.
#include "datalib.h"

extern "C" int update_lock_list(WC_LIBREF *, void **, const char *, int32_t) { return 0; }
