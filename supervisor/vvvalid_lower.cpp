// vvvalid_lower: as vvvalid for names of lower-case letters, digits and
// "_" (and the caller's extra characters) whose first character is a
// lower-case letter or "_".
#include "supervisor.h"
#include "vvname.h"

extern "C" int vvvalid_lower(const char *name, int32_t len, const char *extra) {
  return vv_name_check(name, len, extra, true);
}
