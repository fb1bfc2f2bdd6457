// wyrcget: the value of an option as text (wyrcgef without the source).
#include "vyrint.h"

extern "C" wrcode wyrcget(const char *name, int32_t namelen, word u1, word u2, word flags,
                          char **buf, int32_t *len, void *reb) {
  return wyrcgef(name, namelen, u1, u2, flags, buf, len, nullptr, reb);
}
