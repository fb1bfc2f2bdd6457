// hagetznhandle: the kernel library's handle (0 before the boot and after the destroy).
#include "supervisor.h"

zn_handle *hagetznhandle(void) { return Exported_ZNHandle; }
