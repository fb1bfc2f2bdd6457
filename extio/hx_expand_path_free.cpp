// Gives an expanded path back.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int hx_expand_path_free(char *result, int len, void *owner) {
  return 0;
}
