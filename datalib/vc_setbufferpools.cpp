// Parse routine of SETBUFFERPOOLS.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" wrcode vc_setbufferpools(WYR_CALLBACK *cb) {
  return 0x6018;
}
