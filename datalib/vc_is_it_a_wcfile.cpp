// vc_is_it_a_wcfile: the engine whose extensions hold a file name's
// extension (what follows its last "." or blank), compared without regard
// to case; -1 when the name has none or no engine knows it.
#include "datalib.h"
#include "util.h"

extern "C" int vc_is_it_a_wcfile(const char *name, int32_t len) {
  if (!name || len <= 0) return -1;
  int32_t at = len - 1;
  while (at >= 0 && name[at] != '.' && name[at] != ' ') at--;
  if (at < 0) return -1;
  const char *ext = name + at + 1;
  int32_t n = len - at - 1;
  for (int e = 0; e < VC_NENGINES; e++) {
    if (hc_engines[e].extlen != n) continue;
    for (int k = 0; k < VC_NTYPES; k++)
      if (wzsteqn(ext, n, hc_extensions[e][k], n) == 1) return e;
  }
  return -1;
}
