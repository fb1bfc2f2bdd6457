// vatrloc: parse routine of QELTRACELOC: the value is the text up to the
// next option (vyr_many_args); this system keeps no trace file of its own.
#include "supervisor.h"
#include "options.h"

extern "C" wrcode vatrloc(WYR_CALLBACK *cb) { return vyr_many_args(cb); }
