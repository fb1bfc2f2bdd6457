// authprov_v: the option callback of the authentication provider domain. It accepts the value as it is
// and answers 0.
#include "options.h"

extern "C" wrcode authprov_v(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
