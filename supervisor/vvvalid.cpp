// vvvalid: whether a name is made of letters, digits and the caller's extra
// characters, followed only by blanks (an all-blank name is valid). In a
// multi-byte session the bytes of double-byte characters, as the
// string-services image (module 4) measures them, pass without the check.
#include "supervisor.h"
#include "vvname.h"

extern "C" int vvvalid(const char *name, int32_t len, const char *extra) {
  return vv_name_check(name, len, extra, false);
}
