// vvthmsg: internal text num (component 17) of the message library, a
// leading '.' dropped, zero terminated in one static buffer; "MSGERROR "
// when the text cannot be read.
#include "../vtlocal.h"

extern "C" const char *vvthmsg(int num) {
  static char buf[256];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  if (wkrread(17, num, &p, &len, nullptr) != 0 || len <= 0 || p != buf) return "MSGERROR ";
  buf[len] = 0;
  return buf[0] == '.' ? buf + 1 : buf;
}
