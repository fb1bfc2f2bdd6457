// max and min of two signed 32-bit integers.
#include "util.h"

extern "C" int32_t max(int32_t a, int32_t b) { return a > b ? a : b; }
extern "C" int32_t min(int32_t a, int32_t b) { return a < b ? a : b; }
