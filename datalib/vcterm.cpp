// Shut-down of data libraries.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vcterm(void) {
  gcb_word(GCB_VCGCB) = 0;
  return 0;
}
