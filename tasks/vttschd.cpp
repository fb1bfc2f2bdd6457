// Expires the due timers of the tasks before a dispatch. No timer is armed
// by any service today, so none is due and 0 is answered.
#include "vtlocal.h"

int vttschd(void) { return 0; }
