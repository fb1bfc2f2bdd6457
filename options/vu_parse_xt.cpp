// vu_parse_xt: the option callback of the display options. It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode vu_parse_xt(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
