// vzcuchr, vzculchr and vvzitos: decimal text of an unsigned 32-bit value.
#include "vzconv.h"

extern "C" int32_t vzcuchr(uint32_t value, char *out) { return vz_utoa(value, out); }
extern "C" int32_t vzculchr(uint32_t value, char *out) { return vz_utoa(value, out); }
extern "C" int32_t vvzitos(uint32_t value, char *out) { return vz_utoa(value, out); }
