// The statistics mode of a run environment (0 none, 1 STIMER, 2 FULLSTIMER).
// No environment asks for statistics today, so the mode is 0.
#include "vtlocal.h"

int ht_stimer_value(WTREB *) { return 0; }
