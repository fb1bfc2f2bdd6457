// The statistics mode of a run environment: 2 when option FULLSTIMER is on
// for it, else 1 when STIMER is, else 0 (an option that cannot be read
// counts as off).
#include "vtlocal.h"

int ht_stimer_value(WTREB *reb) {
  double v = 0;
  if (wyrnget("FULLSTIMER", 10, 0, 0, 0, &v, reb) == 0 && v != 0) return 2;
  v = 0;
  if (wyrnget("STIMER", 6, 0, 0, 0, &v, reb) == 0 && v != 0) return 1;
  return 0;
}
