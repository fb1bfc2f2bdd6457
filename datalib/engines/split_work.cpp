// split_work: replaces a path by its directory part; 0, or the splitter's
// answer with the path unchanged.
#include "hcwork.h"

extern "C" int split_work(char *path, int32_t *len) {
  if (!path || !len || *len < 0 || *len > VC_PATHBUF) return 22;
  char dir[VC_PATHBUF + 1];
  int dlen = (int)sizeof dir;
  int rc = hx_split_path(path, *len, dir, &dlen, nullptr, nullptr, nullptr, nullptr);
  if (rc) return rc;
  if (dlen >= VC_PATHBUF) return 22;
  memcpy(path, dir, (size_t)dlen);
  path[dlen] = 0;
  *len = dlen;
  return 0;
}
