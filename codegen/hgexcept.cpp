// Handler of task signal 3: without a code-generator root it passes the signal on.
// Entry point with the result its callers rely on until the subsystem is built.
#include "codegen.h"

extern "C" int hgexcept(void *record) {
  word *r = (word *)record;
  if (r) r[3] = 0x80003002u;
  return 0x300E;
}
