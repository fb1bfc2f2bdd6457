// vxnosup: the routine in every method slot that a device does not offer.
#include "vxint.h"

extern "C" int vxnosup(...) { return (int)W_ENOSUP; }
