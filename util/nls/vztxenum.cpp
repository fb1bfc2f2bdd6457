// vztxenum: the encoding number a name stands for. The name is compared,
// without regard to the case of its ASCII letters and without trailing
// blanks on either side, with each row's short name and then its long name
// (over their length fields); the first row that matches wins, so "unic"
// gives 24 and "ziso" 169. An empty name, or one that no row carries
// (a composed form such as "lat1@euro" among them), gives 0.
#include "util.h"

namespace {
int32_t trimmed(const char *p, int32_t len) {
  while (len > 0 && p[len - 1] == ' ') len--;
  return len;
}
bool same_name(const char *a, int32_t la, const char *b, int32_t lb) {
  la = trimmed(a, la);
  lb = trimmed(b, lb);
  if (la != lb || la == 0) return false;
  for (int32_t i = 0; i < la; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = char(x - 32);
    if (y >= 'a' && y <= 'z') y = char(y - 32);
    if (x != y) return false;
  }
  return true;
}
}  // namespace

extern "C" int32_t vztxenum(const WZTX_EINFO *table, const char *name, int32_t len) {
  if (!name || len <= 0) return 0;
  if (!table) table = wztx_einfo;
  for (int32_t n = 1; n < WZTX_NENC; n++) {
    const WZTX_EINFO &e = table[n];
    int32_t sl = e.shortname.len < 0 || e.shortname.len > 8 ? 0 : e.shortname.len;
    int32_t ll = e.longname.len < 0 || e.longname.len > 16 ? 0 : e.longname.len;
    if (same_name(name, len, e.shortname.t, sl) || same_name(name, len, e.longname.t, ll)) return n;
  }
  return 0;
}
