// hiinit2: installs the supervisor extension images.
#include "vi.h"

// Installs modules 10, 9, 11 and 12 in that order; the first nonzero result goes to wynever.
int hiinit2(void) {
  static const struct { int module; const char *name; } ext[] = {
      {10, "QELVTRE "}, {9, "QELVSUB "}, {11, "QELVMTH "}, {12, "QELVBLA "}};
  for (const auto &e : ext)
    if (wiinstl(e.module, e.name, 0) != 0) wynever(WIENFND, "HIINIT2", e.name);
  return 0;
}
