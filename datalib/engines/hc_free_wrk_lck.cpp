// hc_free_wrk_lck: releases a WORK lock.
#include "datalib.h"

extern "C" int hc_free_wrk_lck(HC_WRKLCK *, void *, int, HC_WRKLCK *) { return 0; }
