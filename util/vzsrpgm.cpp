// vzsrpgm: the option callback of the sort program. It accepts the value as it is
// and answers 0.
#include "options.h"
#include "util.h"

extern "C" wrcode vzsrpgm(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
