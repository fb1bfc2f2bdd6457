// Joins a directory, a name and an extension (each may be absent) into a
// path of at most 1,023 bytes: trailing blanks go, the directory's and the
// extension's trailing slashes too, a "/" follows the directory and a "."
// precedes the extension. A caller's buffer (1,024 bytes) in *result takes
// the path; an empty *result receives a new block of the run environment's
// pool or the global pool. 4100 when it does not fit, 12 without memory.
#include "hxlocal.h"

namespace {
constexpr int ROOM = 1024;  // the NUL included
}

extern "C" int hx_build_path(const char *dir, int dlen, const char *name, int nlen, const char *ext,
                             int elen, char **result, int *rlen, void *reb) {
  if (!result) return 4100;
  if (!dir) dlen = 0;
  if (!name) nlen = 0;
  if (!ext) elen = 0;
  if (dlen < 0) dlen = (int)strlen(dir);
  if (nlen < 0) nlen = (int)strlen(name);
  if (elen < 0) elen = (int)strlen(ext);
  char buf[ROOM];
  int n = 0;
  while (dlen > 0 && dir[dlen - 1] == ' ') dlen--;
  while (dlen > 1 && dir[dlen - 1] == '/') dlen--;
  if (dlen > ROOM) return 4100;
  memcpy(buf, dir, (size_t)dlen);
  n = dlen;
  if (n > 0 && buf[n - 1] != '/') {
    if (n + 1 > ROOM) return 4100;
    buf[n++] = '/';
  }
  while (nlen > 0 && name[nlen - 1] == ' ') nlen--;
  if (n + nlen > ROOM) return 4100;
  memcpy(buf + n, name, (size_t)nlen);
  n += nlen;
  while (elen > 0 && ext[elen - 1] == ' ') elen--;
  while (elen > 0 && ext[elen - 1] == '/') elen--;
  if (n + elen + 1 > ROOM) return 4100;
  if (elen > 0) {
    buf[n++] = '.';
    memcpy(buf + n, ext, (size_t)elen);
    n += elen;
  }
  if (n + 1 > ROOM) return 4100;
  buf[n] = 0;
  char *out = *result;
  if (!out) {
    out = (char *)hx_alloc(hx_pool(reb), (uint32_t)n + 1);
    if (!out) return 12;
  }
  memcpy(out, buf, (size_t)n + 1);
  *result = out;
  if (rlen) *rlen = n;
  return 0;
}
