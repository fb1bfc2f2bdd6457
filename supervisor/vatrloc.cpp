// vatrloc: parse routine of QELTRACELOC.
// Entry point with the result its callers rely on until its owner builds it:
// the value is the text up to the next option.
#include "options.h"

extern "C" wrcode vatrloc(WYR_CALLBACK *cb) { return vyr_many_args(cb); }
