// hhc_rename_work_library1: makes a new work directory.
#include "datalib.h"

extern "C" int hhc_rename_work_library1(WC_LIBREF *, char *, int32_t *) { return WCENOLIB; }
