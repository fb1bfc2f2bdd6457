// The parse of a fileref's physical name into its path list, through the
// host layer's one scan of physical names (hx_scan_items) in its strict form:
// a list quoted as a whole is taken as the list, only blanks may follow a
// closed list or a quoted path, a list left open or an empty item is
// refused. Every item is expanded (hx_expand_path). The joined text is the
// one path, or "('a' 'b')" for several.
#include "vxint.h"
#include "host/hxpathlist.h"

namespace {

struct builder {
  WMPOOL *pool;
  VX_PATHLIST *list = nullptr;
  int32_t room = 0;

  void *take(uint32_t n) { return vmalloc_handler(pool, n, WM_KEEPL); }
  int add(const char *p, int32_t n) {
    if (!list) {
      list = (VX_PATHLIST *)vmalloc_handler(pool, sizeof(VX_PATHLIST), WM_ZERO | WM_KEEPL);
      if (!list) return 12;
      list->pool = pool;
    }
    if (list->count == room) {
      int32_t nroom = room ? room * 2 : 4;
      char **np = (char **)take((uint32_t)nroom * 4);
      int32_t *nl = np ? (int32_t *)take((uint32_t)nroom * 4) : nullptr;
      if (!nl) {
        if (np) vmfree_handler(pool, np, 0, WM_KEEPL);
        return 12;
      }
      if (list->count) {
        memcpy(np, list->paths, (size_t)list->count * 4);
        memcpy(nl, list->lengths, (size_t)list->count * 4);
      }
      if (list->paths) vmfree_handler(pool, list->paths, 0, WM_KEEPL);
      if (list->lengths) vmfree_handler(pool, list->lengths, 0, WM_KEEPL);
      list->paths = np, list->lengths = nl, room = nroom;
    }
    char *c = (char *)take((uint32_t)n + 1);
    if (!c) return 12;
    memcpy(c, p, (size_t)n);
    c[n] = 0;
    list->paths[list->count] = c;
    list->lengths[list->count] = n;
    list->count++;
    return 0;
  }
};

// Expands one item into the list.
int expand_item(builder &b, const char *item, int32_t n) {
  char *x = nullptr;
  int xl = 0;
  int rc = hx_expand_path(item, n, &x, &xl, nullptr);
  if (rc != 0) return rc;
  rc = b.add(x, xl);
  hx_expand_path_free(x, xl, nullptr);
  return rc;
}

}  // namespace

extern "C" int vx_parse_physname(const char *text, int32_t len, VX_PATHLIST **out, char **joined,
                                 int32_t *joinedlen, void *reb) {
  if (!text || !out || !joined || !joinedlen) return -1;
  if (len < 0) len = (int32_t)strlen(text);
  *out = nullptr, *joined = nullptr, *joinedlen = 0;
  int32_t lead = 0;
  while (lead < len && text[lead] == ' ') lead++;
  if (lead >= len) return -1;
  builder b{vx_reb_pool(reb)};
  char item[HX_AREA_SMALL];
  int rc = hx_scan_items(text, len, HXS_STRICT, item,
                         [&](const char *s, int n, bool, bool) { return expand_item(b, s, n); });
  if (rc == 0 && !b.list) rc = 2;
  if (rc == 0) {
    VX_PATHLIST *l = b.list;
    int32_t jl = 0;
    if (l->count == 1) jl = l->lengths[0];
    else {
      jl = 1;
      for (int32_t k = 0; k < l->count; k++) jl += l->lengths[k] + 3;
    }
    char *j = (char *)vmalloc_handler(b.pool, (uint32_t)jl + 1, WM_KEEPL);
    if (!j) rc = 12;
    else if (l->count == 1) {
      memcpy(j, l->paths[0], (size_t)jl + 1);
    } else {
      int32_t at = 0;
      j[at++] = '(';
      for (int32_t k = 0; k < l->count; k++) {
        j[at++] = '\'';
        memcpy(j + at, l->paths[k], (size_t)l->lengths[k]);
        at += l->lengths[k];
        j[at++] = '\'';
        j[at++] = ' ';
      }
      j[at - 1] = ')';
      j[at] = 0;
    }
    if (rc == 0) {
      *out = l, *joined = j, *joinedlen = jl;
      return 0;
    }
  }
  vx_free_pfi(b.list);
  return rc;
}

extern "C" int vx_single_entry(const char *text, int32_t len, VX_PATHLIST **out, char **stored,
                               void *reb) {
  builder b{vx_reb_pool(reb)};
  *out = nullptr, *stored = nullptr;
  if (b.add(text ? text : "", text ? len : 0) != 0) {
    vx_free_pfi(b.list);
    return 12;
  }
  char *s = (char *)vmalloc_handler(b.pool, (uint32_t)len + 1, WM_KEEPL);
  if (!s) {
    vx_free_pfi(b.list);
    return 12;
  }
  if (len) memcpy(s, text, (size_t)len);
  s[len] = 0;
  *out = b.list, *stored = s;
  return 0;
}
