// vzsrname: the option callback of the sort program name. It accepts the value as it is
// and answers 0.
#include "options.h"
#include "util.h"

extern "C" wrcode vzsrname(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
