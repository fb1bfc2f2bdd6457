// Gives an expanded or built path back to the pool it came from (that of
// the run environment given, or the global pool).
#include "hxlocal.h"

extern "C" int hx_expand_path_free(char *result, int len, void *reb) {
  if (!result) return 0;
  hx_free(hx_pool(reb), result, (uint32_t)(len >= 0 ? len : (int)strlen(result)) + 1);
  return 0;
}
