// wzifmzv: zoned decimal ZDVw.d: as ZDw.d, but the width is checked first,
// leading blanks are not passed over and the last character must be a sign
// zone.
#include "vzinfmt.h"

wrcode wzifmzv(VZ_CONV *cb) { return vzifzon(cb, true); }
