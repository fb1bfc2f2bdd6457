// hyr_dbcstype: option callback.
// Entry point with the result its callers rely on until its owner builds it:
// the value is accepted as it is.
#include "options.h"

extern "C" wrcode hyr_dbcstype(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
