// A host file name without wildcards ("[", "?", "*") and control bytes; the
// second byte of a double-byte character is passed over.
#include "hxlocal.h"

extern "C" int hxfvalid(const char *name, int len) {
  if (!name) return -1;
  for (int i = 0; (len < 0 || i < len) && name[i]; i++) {
    if (hxd_second_byte(name, i)) continue;
    unsigned char c = (unsigned char)name[i];
    if (c == '[' || c == '?' || c == '*' || c < 32 || c == 127) return -1;
  }
  return 0;
}
