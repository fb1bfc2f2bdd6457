// wyrencodingvalidate: the option callback of ENCODING (validate). It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode wyrencodingvalidate(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
