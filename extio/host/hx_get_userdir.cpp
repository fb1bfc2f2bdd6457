// The home directory of a run environment's user, as the expansion of "~".
// The identity service offers no user name, so a task with an identity
// gets the process user's home directory as well.
#include "hxfiles.h"

extern "C" int hx_get_userdir(char *buf, int *len, void *reb) {
  if (!buf || !len) return -1;
  char *x = nullptr;
  int n = 0;
  int rc = hx_expand_path("~", 1, &x, &n, reb);
  if (rc) return rc;
  if (n + 1 > *len) {
    hx_expand_path_free(x, n, reb);
    return 22;
  }
  memcpy(buf, x, (size_t)n + 1);
  *len = n;
  hx_expand_path_free(x, n, reb);
  return 0;
}
