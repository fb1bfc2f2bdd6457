// Generated names. vx_new_lname writes "#LN" and five digits of a
// process-wide counter that starts at 1 and wraps from 99,999 to 0;
// vx_new_tname "#T" and six digits of a second counter (1, wrapping from
// 999,999 to 0) into a target of at least 8 bytes, storing the length 8.
#include "vxint.h"
#include <stdio.h>

namespace {
uint32_t lname_next = 1;
uint32_t tname_next = 1;
}  // namespace

extern "C" void vx_new_lname(char *target) {
  char buf[12];
  snprintf(buf, sizeof buf, "#LN%05u", (unsigned)lname_next);
  memcpy(target, buf, 8);
  lname_next = lname_next >= 99999 ? 0 : lname_next + 1;
}

extern "C" int vx_new_tname(char *target, int32_t *len) {
  if (!target || !len || *len < 8) return (int)WXEBDNAM;
  char buf[12];
  snprintf(buf, sizeof buf, "#T%06u", (unsigned)tname_next);
  memcpy(target, buf, 8);
  *len = 8;
  tname_next = tname_next >= 999999 ? 0 : tname_next + 1;
  return 0;
}
