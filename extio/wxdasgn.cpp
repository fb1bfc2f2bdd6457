// Deassigns a file reference: none exists yet.
// Entry point with the result its callers rely on until the subsystem is built.
#include "extio.h"

extern "C" int wxdasgn(const char *fileref, void *reb) {
  return (int)0x8000101Fu;
}
