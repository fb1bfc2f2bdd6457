// hyr_dbcstype: the option callback of DBCSTYPE. It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode hyr_dbcstype(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
