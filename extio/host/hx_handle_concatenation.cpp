// hx_handle_concatenation: called between two files of a concatenation; the
// host layer has nothing to do there.
#include "hxdisk.h"

extern "C" void hx_handle_concatenation(void) {}
