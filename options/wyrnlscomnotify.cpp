// wyrnlscomnotify: the option callback of the national-language options (notify). It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode wyrnlscomnotify(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
