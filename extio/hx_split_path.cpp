// Splits a path into its directory, its file name without the extension and
// its extension; 22 when a part does not fit its buffer.
#include "extio.h"

namespace {
bool put(char *buf, int *room, const char *s, int n) {
  if (!buf || !room || n >= *room) return false;
  memcpy(buf, s, (size_t)n);
  buf[n] = 0;
  *room = n;
  return true;
}
}  // namespace

extern "C" int hx_split_path(const char *path, int len, char *dir, int *dlen, char *name, int *nlen,
                             char *ext, int *elen) {
  if (!path) return 22;
  if (len < 0) len = (int)strlen(path);
  int slash = -1;
  for (int i = 0; i < len; i++)
    if (path[i] == '/') slash = i;
  int d = slash;
  while (d > 0 && path[d - 1] == '/') d--;
  bool ok = slash < 0 ? put(dir, dlen, ".", 1) : put(dir, dlen, path, d > 0 ? d : 1);
  const char *f = path + slash + 1;
  int fl = len - slash - 1, dot = -1;
  for (int i = 1; i < fl; i++)
    if (f[i] == '.') dot = i;
  ok = ok && put(name, nlen, f, dot < 0 ? fl : dot);
  ok = ok && (dot < 0 ? put(ext, elen, "", 0) : put(ext, elen, f + dot + 1, fl - dot - 1));
  return ok ? 0 : 22;
}
