// A file reference's physical name as a path list: one path (the whole text,
// blanks included), or a parenthesised list of items separated by blanks or
// commas, each possibly in single or double quotes; every item expanded
// (hx_expand_path). The joined text is the path, or "('a' 'b')" for several.
// On a failure nothing made stays.
#include "hxpathlist.h"

extern "C" int hx_parse_path(const char *text, int len, int *count, char ***paths, int **lens, char **joined,
                             int *jlen, void *reb) {
  if (!hx_plist_begin(text, len, count, paths, lens, joined, jlen)) return -1;
  HX_TCB *a = hx_areas();
  if (!a) return 12;
  HX_PLIST l;
  l.pool = hx_pool(reb);
  int rc = hx_scan_items(text, len, 0, a->area[3], [&](const char *s, int n, bool, bool) {
    char *x = nullptr;
    int xl = 0;
    if (int r = hx_expand_path(s, n, &x, &xl, reb)) return r;
    return l.append(x, xl);
  });
  if (rc == 0 && l.count == 0) rc = 2;
  if (rc == 0) rc = l.join(joined, jlen);
  if (rc) {
    l.release();
    return rc;
  }
  *count = l.count, *paths = l.paths, *lens = l.lens;
  return 0;
}

extern "C" void hx_path_list_free(int count, char **paths, int *lens, char *joined, int jlen, void *reb) {
  HX_PLIST l;
  l.pool = hx_pool(reb);
  l.count = count, l.paths = paths, l.lens = lens;
  hx_free(l.pool, joined, (uint32_t)jlen + 1);
  l.release();
}
