// hc_timestamp_wrk: the time stamp of a kept work-type directory. No such
// directory is made yet: it comes with the WORK library.
#include "datalib.h"

extern "C" int hc_timestamp_wrk(const char *, int32_t) { return 0; }
