// hc_breakup_name: a member file name split into the member name and type
// by its extension (after the last "." or blank), matched exactly against
// every engine's extensions in index order; the engine index, or -1.
#include "datalib.h"

extern "C" int hc_breakup_name(const char *file, int32_t len, char *name, int32_t *namelen,
                               char *type, word) {
  if (!file || len <= 0) return -1;
  int32_t at = len - 1;
  while (at >= 0 && file[at] != '.' && file[at] != ' ') at--;
  if (at < 0) return -1;
  const char *ext = file + at + 1;
  int32_t n = len - at - 1;
  for (int e = 0; e < VC_NENGINES; e++) {
    if (hc_engines[e].extlen != n) continue;
    for (int k = 0; k < VC_NTYPES; k++) {
      if (memcmp(ext, hc_extensions[e][k], (size_t)n) != 0) continue;
      if (name) memcpy(name, file, (size_t)at);
      if (namelen) *namelen = at;
      if (type) memcpy(type, hc_memtypes[k], 8);
      return e;
    }
  }
  return -1;
}
