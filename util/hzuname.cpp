// hzuname: the login name of a user from the password database, or the
// user id in decimal when the database has no entry. A name is cut at
// HZ_UNAME_MAX bytes, so that it fits the 32-byte text area it is kept in.
#include "util.h"
#include <pwd.h>

extern "C" int32_t hzuname(uint32_t uid, char *out) {
  struct passwd pw, *found = nullptr;
  char buf[1024];
  int32_t n;
  if (getpwuid_r((uid_t)uid, &pw, buf, sizeof buf, &found) == 0 && found && found->pw_name &&
      found->pw_name[0]) {
    n = (int32_t)strnlen(found->pw_name, HZ_UNAME_MAX);
    memcpy(out, found->pw_name, (size_t)n);
  } else {
    n = vvzitos(uid, out);
  }
  out[n] = 0;
  return n;
}
