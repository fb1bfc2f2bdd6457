// znextent: records the kernel library's handle for the whole process.
#include "supervisor.h"

void znextent(zn_handle *h) { Exported_ZNHandle = h; }
