// Stores the message routine of data libraries.
// Entry point with the result its callers rely on until the subsystem is built.
#include "datalib.h"

extern "C" int vcsxrtn(void *routine) {
  return 0;
}
