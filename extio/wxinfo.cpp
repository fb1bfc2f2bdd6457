// Information about a file or file reference: none is known.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxinfo(void *handle, const char *fileref, void *reb, word mask, word zero, word *answer) {
  return (int)0x8000101Fu;
}
