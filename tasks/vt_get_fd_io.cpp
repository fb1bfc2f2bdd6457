// Descriptor waits: ready descriptors post their ECBs before each dispatch,
// and a task's waits go with its deletion. No descriptor is registered by
// any service today, so none is ready and a task has none to remove.
#include "vtlocal.h"

int vt_get_fd_io(int) { return 0; }

void vt_clear_fd_io(WTTCB *) {}
