// hc_timestamp_wrk: the time stamp of a kept work-type directory.
#include "datalib.h"

extern "C" int hc_timestamp_wrk(VC_PDI *) { return 0; }
