// hyr_verbose: the option listing of VERBOSE. This host lists nothing.
#include "options.h"

extern "C" void hyr_verbose(void) {}
