// wyrlocalevalidate: the option callback of LOCALE (validate). It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode wyrlocalevalidate(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
