// wyrlocalenotify: the option callback of LOCALE (notify). It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode wyrlocalenotify(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
