// Assigns a file reference; external files are not available yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxasgn(char *fileref, void *reb, const char *device, const char *path, int pathlen, void *bag) {
  return (int)0x80001025u;
}
