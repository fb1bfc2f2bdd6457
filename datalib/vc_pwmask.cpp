// vc_pwmask: the mask passwords are stored with. It is the PWMASK setting,
// taken from the environment variable QEL_PWMASK (eight hex digits) the
// first time it is asked for; without it the shipped value 0x5AC3A55C.
// Every member of one site must be read with the mask it was written with.
#include <stdlib.h>
#include "datalib.h"

extern "C" word vc_pwmask(void) {
  static word mask;
  static bool known;
  if (!known) {
    mask = 0x5AC3A55Cu;
    if (const char *s = getenv("QEL_PWMASK")) {
      char *end = nullptr;
      unsigned long v = strtoul(s, &end, 16);
      if (end && end != s && *end == 0 && v <= 0xFFFFFFFFul) mask = (word)v;
    }
    known = true;
  }
  return mask;
}
