// vtopt_minstack: option callback.
// Entry point with the result its callers rely on until its owner builds it:
// the value is accepted as it is.
#include "options.h"
#include "tasks.h"

extern "C" wrcode vtopt_minstack(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
