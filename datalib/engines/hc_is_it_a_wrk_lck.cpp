// hc_is_it_a_wrk_lck: whether a file name is the WORK lock file.
#include "datalib.h"

extern "C" int hc_is_it_a_wrk_lck(const char *, int32_t) { return 0; }
