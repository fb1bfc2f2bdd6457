// Validate routine of WORKPERMS.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hxopt_workperms(void *cb) {
  return 0;
}
