// The process-wide pointer to the kernel library's handle.
#include "supervisor.h"

zn_handle *Exported_ZNHandle = nullptr;
