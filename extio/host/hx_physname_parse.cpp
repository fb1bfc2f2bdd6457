// A name inside a directory (files of the WORK library): the scan of
// hx_parse_path with only double quotes quoting; a "/" in a quoted item or
// in a plain item outside a list is refused (-1); the one item accepted is
// joined to the directory (hx_build_path). No item or several: 2.
#include "hxpathlist.h"

extern "C" int hx_physname_parse(const char *text, int len, int *count, char ***paths, int **lens, char **joined,
                                 int *jlen, const char *dir, int dlen, void *reb) {
  if (!hx_plist_begin(text, len, count, paths, lens, joined, jlen) || !dir || dlen == 0) return -1;
  HX_TCB *a = hx_areas();
  if (!a) return 12;
  HX_PLIST l;
  l.pool = hx_pool(reb);
  int rc = hx_scan_items(text, len, HXS_DQUOTE, a->area[3], [&](const char *s, int n, bool quoted, bool inlist) {
    if ((quoted || !inlist) && memchr(s, '/', (size_t)n)) return -1;
    if (l.count >= 1) return 2;
    char *x = nullptr;
    int xl = 0;
    if (int r = hx_build_path(dir, dlen, s, n, nullptr, 0, &x, &xl, reb)) return r;
    return l.append(x, xl);
  });
  if (rc == 0 && l.count != 1) rc = 2;
  if (rc == 0) rc = l.join(joined, jlen);
  if (rc) {
    l.release();
    return rc;
  }
  *count = l.count, *paths = l.paths, *lens = l.lens;
  return 0;
}
