// wzifmzd: zoned decimal ZDw.d: leading blanks passed over, the last
// character a digit or a sign zone ('{', A-I positive, '}', J-R negative).
#include "vzinfmt.h"

wrcode wzifmzd(VZ_CONV *cb) { return vzifzon(cb, false); }
