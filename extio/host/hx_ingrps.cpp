// 0 when the process has the group among its supplementary groups.
#include "hxfiles.h"

extern "C" int hx_ingrps(uint32_t gid) {
  gid_t list[256];
  int n = getgroups(256, list);
  for (int i = 0; i < n; i++)
    if ((uint32_t)list[i] == gid) return 0;
  return 1;
}
