// The entries of a directory for browsing, appended to the caller's list:
// names not beginning with "."; with flag 0x1000 each entry's size and
// modification datetime; the kind 0 for a directory, 2 for a file whose
// extension (at most 8 characters; a longer one leaves the entry out) names
// an external file type, else 1.
#include "hxfiles.h"
#include <dirent.h>
#include <ctype.h>

namespace {
double missing_ordinary() {
  uint64_t b = 0xFFFFFE0000000000ull;  // the missing value "."
  double d;
  memcpy(&d, &b, sizeof d);
  return d;
}
// The external file type whose files carry the extension, or null.
const VX_EXTROW *ext_type(const char *ext, int n) {
  for (const VX_EXTROW *r = vx_exttab; r->ext; r++)
    if ((int)strlen(r->ext) == n && strncasecmp(r->ext, ext, (size_t)n) == 0) return r;
  return nullptr;
}
}  // namespace

extern "C" int hx_get_list(const char *dir, int len, void *reb, word flags, HX_DLIST **list, int *count) {
  if (!dir || !list || !count) return -1;
  if (!hx_areas()) return 12;
  char *x = nullptr;
  int xl = 0;
  if (int rc = hx_expand_path(dir, len, &x, &xl, reb)) return rc;
  void *stream = nullptr;
  if (int rc = hx_disk_opendir(&stream, x, xl)) {
    hx_expand_path_free(x, xl, reb);
    return rc;
  }
  WMPOOL *pool = hx_pool(reb);
  HX_DLIST **tail = list;
  while (*tail) tail = &(*tail)->next;
  char name[1025];
  int nl = 0;
  int rc;
  while ((rc = hx_disk_readdir(stream, name, &nl, 0)) == 0) {
    name[nl] = 0;
    char joined[1024];
    char *jp = joined;
    int jl = 0;
    bool have = hx_build_path(x, xl, name, nl, nullptr, 0, &jp, &jl, nullptr) == 0;
    double size = -1, mtime = missing_ordinary();
    struct stat st;
    bool isdir = false;
    if (have && stat(joined, &st) == 0) {
      isdir = S_ISDIR(st.st_mode);
      if (flags & 0x1000) {
        size = (double)st.st_size;
        mtime = (double)st.st_mtime + HX_DATETIME_SHIFT;
      }
    }
    int kind = 0;
    char ftype[8];
    memset(ftype, ' ', 8);
    if (!isdir) {
      kind = 1;
      int el = 0;
      const char *dot = nullptr;
      for (int i = 1; i < nl; i++)
        if (name[i] == '.') dot = name + i;
      if (dot && dot[1]) {
        el = (int)(name + nl - dot - 1);
        if (el > 8) continue;
        if (const VX_EXTROW *r = ext_type(dot + 1, el)) {
          memcpy(ftype, r->ftype, 8);
          kind = 2;
        }
      }
    }
    HX_DLIST *e = (HX_DLIST *)hx_alloc(pool, sizeof(HX_DLIST));
    char *copy = e ? (char *)hx_alloc(pool, (uint32_t)nl + 1) : nullptr;
    if (!copy) {
      hx_free(pool, e, sizeof(HX_DLIST));
      hx_disk_closedir(stream);
      hx_expand_path_free(x, xl, reb);
      return 12;
    }
    memcpy(copy, name, (size_t)nl + 1);
    e->name = copy;
    e->namelen = nl;
    e->size = size;
    e->mtime = mtime;
    memcpy(e->ftype, ftype, 8);
    memset(e->engine, ' ', 8);
    e->kind = kind;
    *tail = e;
    tail = &e->next;
    (*count)++;
  }
  hx_disk_closedir(stream);
  hx_expand_path_free(x, xl, reb);
  return rc == 4097 ? 0 : rc;
}
