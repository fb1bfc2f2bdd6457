// wkrthf: the message library's trace hook; it does nothing.
#include "options.h"

extern "C" int wkrthf(int32_t hook, WKLANG *lb) {
  (void)hook, (void)lb;
  return 0;
}
