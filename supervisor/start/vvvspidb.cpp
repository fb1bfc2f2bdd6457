// vvvspidb: sets the anchor of the executable's own image descriptor.
#include "supervisor.h"

void vvvspidb(void *pidb) { v_global_pidb_anchor = pidb; }
