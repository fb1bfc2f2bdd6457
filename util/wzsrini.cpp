// wzsrini: the sort's set-up: the WORK library's directory, where a sort
// keeps its work files, as vcgtwrk gives it.
#include "util.h"
#include "datalib.h"

extern "C" int wzsrini(char *buffer, int *len) {
  if (!buffer || !len) return -1;
  return vcgtwrk(buffer, len);
}
