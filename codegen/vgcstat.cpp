// The statistics reports of a stream at close. The reports themselves come
// with the debugging options of the generator; no stream gathers any yet.
#include "vg.h"

void vgcstat(VGROOT *root) { (void)root; }
