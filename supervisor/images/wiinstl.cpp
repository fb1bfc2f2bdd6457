// wiinstl: installs the image name of a module, so that the first call into
// the module loads that image. Flag 1: the image must exist.
#include "vi.h"

int wiinstl(int module, const char *name, word flags) {
  int n = module & 0xFFFF;
  if (n >= QEL_MODULES) return WIENOIDB;
  char n8[8];
  vi_name8(n8, name, false);
  qname8 *names = vi_modnames();
  if (memcmp(names[n].c, n8, 8) == 0) return 0;
  if (flags & 1) {
    if (wifind(n8, 0) != 0) {
      vi_insert_name(n8);
      return WIENFND;
    }
  }
  if (names[n].c[0] && !vi_on_demand(n)) return WIEOTHER;
  memcpy(names[n].c, n8, 8);
  return 0;
}
