// wyrnset: sets a number or boolean option from an 8-byte float, truncated
// toward zero.
#include "vyrint.h"

extern "C" wrcode wyrnset(const char *name, int32_t namelen, word u1, word u2, word flags,
                          double value, void *reb) {
  word tc;
  const WYR_OPTION *rec;
  int32_t ix = vyr_lookup(name, namelen, flags, &tc, &rec);
  if (ix < 0) return WYEBOPNM;
  // A value that is no number cannot be set; one beyond the 64-bit range is
  // clamped to it (converting it would be undefined).
  if (value != value) return WYEBOPVL;
  int64_t v;
  if (value >= 9223372036854775807.0) v = INT64_MAX;
  else if (value <= -9223372036854775808.0) v = INT64_MIN;
  else v = (int64_t)value;
  return wyrn6st(tc | (word)ix, flags | WYR_BY_INDEX, (word)(uint64_t)v,
                 (word)((uint64_t)v >> 32), reb);
}
