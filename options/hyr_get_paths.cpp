// hyr_get_paths: a path-list option (such as PATH for the image search) as
// separate items, each expanded as a host path.
#include "vyrint.h"

namespace {

WMPOOL *syspool() { return v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr; }

// The next item of the list from *p: blanks and parentheses where an item
// would begin are skipped; an item runs to the next blank or the end.
bool next_item(const char *&p, const char *end, const char **item, int32_t *len) {
  while (p < end && (*p == ' ' || *p == '(' || *p == ')')) p++;
  if (p >= end) return false;
  const char *s = p;
  while (p < end && *p != ' ') p++;
  *item = s;
  *len = (int32_t)(p - s);
  return true;
}

}  // namespace

extern "C" void hyr_free_paths(int32_t count, char **items, int32_t *lens) {
  WMPOOL *sp = syspool();
  if (!sp) return;
  for (int32_t i = 0; items && lens && i < count; i++)
    if (items[i]) vmfree_handler(sp, items[i], (uint32_t)lens[i] + 1, 0);
  if (items) vmfree_handler(sp, items, (uint32_t)count * sizeof(char *), 0);
  if (lens) vmfree_handler(sp, lens, (uint32_t)count * sizeof(int32_t), 0);
}

extern "C" wrcode hyr_get_paths(const char *name, int32_t namelen, int32_t *count, char ***items,
                                int32_t **lens) {
  *count = 0;
  *items = nullptr;
  *lens = nullptr;
  void *reb = vyr_reb(nullptr);
  char *value = nullptr;
  int32_t vlen = 0;
  wrcode rc = wyrcget(name, namelen, 0, 0, WYR_GET_MEMORY, &value, &vlen, reb);
  if (rc != 0 && rc != WYWDEFVL) return WYEBOPNM;
  // Every item is returned, however many: the arrays are sized by a first
  // count of the items.
  const char *end = value + vlen, *p = value, *it;
  int32_t n = 0, il;
  while (value && next_item(p, end, &it, &il)) n++;
  WMPOOL *sp = syspool();
  if (n && sp) {
    char **iv = (char **)vmalloc_handler(sp, (uint32_t)n * sizeof(char *), WM_ZERO);
    int32_t *lv = (int32_t *)vmalloc_handler(sp, (uint32_t)n * sizeof(int32_t), WM_ZERO);
    if (!iv || !lv) {
      if (iv) vmfree_handler(sp, iv, (uint32_t)n * sizeof(char *), 0);
      if (lv) vmfree_handler(sp, lv, (uint32_t)n * sizeof(int32_t), 0);
      wyrfree(reb, value);
      return W_ENOMEM;
    }
    p = value;
    for (int32_t k = 0; k < n && next_item(p, end, &it, &il); k++) {
      char *x = nullptr;
      int32_t xl = 0;
      const char *src = it;
      int32_t sl = il;
      bool expanded = hx_expand_path(it, il, &x, &xl, nullptr) == 0;
      if (expanded) src = x, sl = xl;
      char *c = (char *)vmalloc_handler(sp, (uint32_t)sl + 1, 0);
      if (c) {
        memcpy(c, src, (size_t)sl);
        c[sl] = 0;
      }
      if (expanded) hx_expand_path_free(x, xl, nullptr);
      if (!c) {
        hyr_free_paths(n, iv, lv);
        wyrfree(reb, value);
        return W_ENOMEM;
      }
      iv[k] = c;
      lv[k] = sl;
    }
    *count = n;
    *items = iv;
    *lens = lv;
  }
  if (value) wyrfree(reb, value);
  return 0;
}
