// wyrngef: the value of an option as an 8-byte float, with its setting source.
#include "vyrint.h"

extern "C" wrcode wyrngef(const char *name, int32_t namelen, word u1, word u2, word flags,
                          double *value, word *source, void *reb) {
  double dummy;
  if (!value) value = &dummy;
  *value = 0.0;
  word tc = 0;
  const WYR_OPTION *rec = nullptr;
  int32_t ix = vyr_lookup(name, namelen, flags, &tc, &rec);
  if (ix < 0) return WYEBOPNM;
  int64_t v = 0;
  wrcode rc = wyrn6gf(tc | (word)ix, flags | WYR_BY_INDEX, &v, source, reb);
  *value = (double)v;
  return rc;
}
