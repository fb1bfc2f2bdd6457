// The root of directory browsing: "/".
#include "hxfiles.h"

extern "C" void hx_get_root(char *buf, int *len) {
  if (buf) buf[0] = '/', buf[1] = 0;
  if (len) *len = 1;
}
