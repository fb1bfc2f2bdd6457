// hiexprt: exports a module's service vector: the module's owner is the
// descriptor, the vector's three header words are cleared and its base goes
// into the vector table. A module number outside the table is refused, since
// images call this service with numbers of their own.
#include "vi.h"

int hiexprt(int module, word *vector, PIDB *pidb) {
  if (module < 0 || module >= QEL_MODULES || !vector) return WIENOIDB;
  if (pidb && !vi_pidb(pidb)) return WIENOIDB;
  vi_owners()[module] = pidb;
  vector[0] = vector[1] = vector[2] = 0;
  vi_vectors()[module] = qw(vector + VI_VHEADER);
  return 0;
}
