// Checks shared by the services that build a member's path from its
// descriptor: the member name as one path component, and the code a
// failure to build the path answers.
#include "wcmember.h"

bool wc_name_is_component(const WC_MEMBER *d) {
  int32_t n = d->namelen;
  for (int32_t i = 0; i < n; i++)
    if (d->name[i] == '/' || d->name[i] == 0) return false;
  if (n == 1 && d->name[0] == '.') return false;
  if (n == 2 && d->name[0] == '.' && d->name[1] == '.') return false;
  return true;
}

int wc_path_code(int rc) {
  if (rc == 12) return W_ENOMEM;
  if (rc == 22 || rc == 4100) return WCEMLONG;
  if (rc == 38) return WCEBDMTY;
  return rc;
}
