// The name of a TEMPFILE assignment inside the WORK directory. Such files
// are deleted when the fileref goes, so the name must stay inside the
// directory: one item (plain, or in double quotes, alone or as the only
// item of a list), no "/", not "." or "..", and the joined path must lie
// directly under the directory. A backslash escapes the next byte.
#include "vxint.h"

extern "C" int vx_tempfile_join(const char *dir, int32_t dlen, const char *name, int32_t nlen,
                                VX_PATHLIST **list, char **stored, void *reb) {
  *list = nullptr, *stored = nullptr;
  if (!dir || dlen <= 0 || !name) return -1;
  int32_t i = 0, e = nlen;
  while (i < e && name[i] == ' ') i++;
  while (e > i && name[e - 1] == ' ') e--;
  if (i < e && name[i] == '(') {
    if (name[e - 1] != ')') return -1;
    i++, e--;
    while (i < e && name[i] == ' ') i++;
    while (e > i && name[e - 1] == ' ') e--;
  }
  bool quoted = e - i >= 2 && name[i] == '"' && name[e - 1] == '"';
  if (quoted) i++, e--;
  char item[1025];
  int32_t n = 0;
  for (int32_t k = i; k < e; k++) {
    char c = name[k];
    if (c == '\\' && k + 1 < e) c = name[++k];
    else if (c == '"' || (!quoted && (c == ' ' || c == ',' || c == '\'' || c == '(' || c == ')')))
      return 2;
    if (c == '/' || c == 0) return -1;
    if (n >= 1024) return 4100;
    item[n++] = c;
  }
  if (n == 0) return 2;
  if ((n == 1 && item[0] == '.') || (n == 2 && item[0] == '.' && item[1] == '.')) return -1;
  char *built = nullptr;
  int blen = 0;
  int rc = hx_build_path(dir, dlen, item, n, "", 0, &built, &blen, nullptr);
  if (rc != 0) return rc;
  // The result must be the directory, one "/" and the name.
  int32_t d = dlen;
  while (d > 1 && dir[d - 1] == '/') d--;
  bool inside = blen > d && memcmp(built, dir, (size_t)d) == 0 &&
                (built[d] == '/' || (d == 1 && dir[0] == '/')) &&
                memchr(built + d + 1, '/', (size_t)(blen - d - 1)) == nullptr;
  if (inside) rc = vx_single_entry(built, blen, list, stored, reb);
  hx_expand_path_free(built, blen, nullptr);
  return inside ? rc : -1;
}
