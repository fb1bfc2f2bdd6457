// wyrnget: the value of an option as an 8-byte float (wyrngef without the source).
#include "vyrint.h"

extern "C" wrcode wyrnget(const char *name, int32_t namelen, word u1, word u2, word flags,
                          double *value, void *reb) {
  return wyrngef(name, namelen, u1, u2, flags, value, nullptr, reb);
}
