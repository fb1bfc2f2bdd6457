// vkmsg: the option callback of the message options. It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode vkmsg(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
