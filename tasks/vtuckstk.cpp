// The stack use of a task at its end: the words still holding the fill
// pattern of a filled stack are counted from its base, and the rest is the
// task's high-water mark of stack use.
#include "vtlocal.h"

void vtuckstk(WTTCB *t) {
  if (t->fillmark != 0xA1A1A1A1u || !t->stackbase) return;
  const word *w = reinterpret_cast<const word *>(t->stackbase);
  word n = t->stacksize / 4, i = 0;
  while (i < n && w[i] == 0xA1A1A1A1u) i++;
  t->usage.stackused = (n - i) * 4;
}
