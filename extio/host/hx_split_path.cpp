// Splits a path into its directory, its base name and its extension; each
// output is optional and takes its room in, its length out (22 when a part
// does not fit with its NUL). A "~user" path without a slash is a directory
// as a whole; a name's extension follows its last "." unless that is its
// first byte.
#include "hxlocal.h"

namespace {
bool put(char *buf, int *room, const char *s, int n) {
  if (!buf) return true;
  if (!room || n + 1 > *room) return false;
  memcpy(buf, s, (size_t)n);
  buf[n] = 0;
  *room = n;
  return true;
}
}  // namespace

extern "C" int hx_split_path(const char *path, int len, char *dir, int *dlen, char *base, int *blen,
                             char *ext, int *elen) {
  if (!path) return 22;
  if (len < 0) len = (int)strlen(path);
  int slash = -1;
  for (int i = 0; i < len; i++)
    if (path[i] == '/') slash = i;
  bool tilde = slash < 0 && len > 0 && path[0] == '~' && !hxd_second_byte(path, 0);
  bool ok;
  if (tilde) ok = put(dir, dlen, path, len);
  else if (slash < 0) ok = put(dir, dlen, ".", 1);
  else {
    int d = slash;
    while (d > 0 && path[d - 1] == '/') d--;
    ok = put(dir, dlen, path, d > 0 ? d : 1);
  }
  const char *f = tilde ? path + len : path + slash + 1;
  int fl = tilde ? 0 : len - slash - 1;
  int dot = -1;
  for (int i = 1; i < fl; i++)
    if (f[i] == '.') dot = i;
  if (dot == fl - 1) dot = -1;  // a name ending in "." keeps it
  if (ok && dot >= 0) ok = put(ext, elen, f + dot + 1, fl - dot - 1);
  else if (ok) {
    if (ext && elen && *elen > 0) ext[0] = 0;
    if (elen) *elen = 0;
  }
  int bl = dot >= 0 ? dot : fl;
  if (ok) ok = bl == 0 ? put(base, blen, ".", 1) : put(base, blen, f, bl);
  return ok ? 0 : 22;
}
