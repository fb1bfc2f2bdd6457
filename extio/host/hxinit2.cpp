// Second stage of the host file layer.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hxinit2(void) {
  return 0;
}
