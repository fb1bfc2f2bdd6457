// hc_disk_delete_library: removal of a library directory. Nothing makes a
// work-type library with the remove-at-end flag yet, so there is nothing to
// remove: the disk engine's removal comes with the disk engine.
#include "datalib.h"

extern "C" int hc_disk_delete_library(const char *, int32_t, int) { return 0; }
