// wyrnlscomnotify: the notify callback of NLSCOMPATMODE; the compatibility
// flags are taken by wyrnel at the end of the configuration, so a change
// here does nothing.
#include "options.h"

extern "C" wrcode wyrnlscomnotify(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
