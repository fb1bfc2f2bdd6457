// Notify routine of WXDEBUG.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hxopt_wxdebug(void *cb) {
  return 0;
}
