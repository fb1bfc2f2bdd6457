// wyrspin: ORs bits, shifted left by 16, into a run environment's flag word.
#include "options.h"
#include "tasks.h"

extern "C" wrcode wyrspin(word bits, void *reb) {
  if (reb) ((WTREB *)reb)->flags |= bits << 16;
  return 0;
}
