// vvtbmsg: a start-up message (component 14) of the message library, zero
// terminated in one static buffer; "MSGERROR " when it cannot be read.
#include "../vtlocal.h"

extern "C" const char *vvtbmsg(int num) {
  static char buf[256];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  if (wkrread(WK_BOOTCOMP, num, &p, &len, nullptr) != 0 || len <= 0 || p != buf) return "MSGERROR ";
  buf[len] = 0;
  return buf;
}
