// Validate routine of LPTYPE.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" wrcode hxopt_lptype(WYR_CALLBACK *cb) {
  return 0;
}
