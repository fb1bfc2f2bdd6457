// wxaminq: the inquiry of the access-method vector, not offered here.
#include "vxrec.h"

extern "C" int wxaminq(...) { return (int)W_ENOSUP; }
