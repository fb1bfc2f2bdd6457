// hc_followlink: the final target of a symbolic link, at most 20 links
// deep: an absolute target replaces the path, a relative one its last
// component. 0 with the target in the 1,024-byte buffer; -1 when the path
// is no link, a result would not fit, or a 21st link follows.
#include <unistd.h>
#include "datalib.h"

extern "C" int hc_followlink(const char *path, int32_t len, char *result, int32_t *rlen) {
  if (!path || len < 0 || len >= VC_PATHBUF || !result) return -1;
  char cur[VC_PATHBUF + 1];
  memcpy(cur, path, (size_t)len);
  cur[len] = 0;
  int32_t n = len;
  int links = 0;
  for (;;) {
    char target[VC_PATHBUF + 1];
    ssize_t t = readlink(cur, target, VC_PATHBUF);
    if (t < 0 || t >= VC_PATHBUF) break;
    if (++links > 20) return -1;
    if (target[0] == '/') {
      memcpy(cur, target, (size_t)t);
      n = (int32_t)t;
    } else {
      int32_t end = n;
      while (end > 0 && cur[end - 1] == '/') end--;
      while (end > 0 && cur[end - 1] != '/') end--;
      if (end + t >= VC_PATHBUF) return -1;
      memcpy(cur + end, target, (size_t)t);
      n = end + (int32_t)t;
    }
    cur[n] = 0;
  }
  if (links == 0) return -1;
  memcpy(result, cur, (size_t)n + 1);
  if (rlen) *rlen = n;
  return 0;
}
