// Joins a directory, a name and an extension into one path of at most
// 1,024 bytes (4100 when it does not fit, 12 without memory).
#include "extio.h"
#include "memory.h"

extern "C" int hx_build_path(const char *dir, int dlen, const char *name, int nlen, const char *ext,
                             int elen, char **result, int *rlen, void *owner) {
  (void)owner;
  while (dlen > 0 && dir[dlen - 1] == ' ') dlen--;
  while (dlen > 1 && dir[dlen - 1] == '/') dlen--;
  while (nlen > 0 && name[nlen - 1] == ' ') nlen--;
  while (elen > 0 && ext[elen - 1] == ' ') elen--;
  bool slash = dlen > 0 && !(dlen == 1 && dir[0] == '/');
  int total = dlen + (slash ? 1 : 0) + nlen + (elen > 0 ? elen + 1 : 0);
  if (total > 1024 || !result) return 4100;
  char *out = *result;
  if (!out) {
    WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    out = p ? (char *)vmalloc_handler(p, (uint32_t)total + 1, 0) : nullptr;
    if (!out) return 12;
  }
  int n = 0;
  memcpy(out, dir, (size_t)dlen), n = dlen;
  if (slash) out[n++] = '/';
  memcpy(out + n, name, (size_t)nlen), n += nlen;
  if (elen > 0) out[n++] = '.', memcpy(out + n, ext, (size_t)elen), n += elen;
  out[n] = 0;
  *result = out;
  if (rlen) *rlen = n;
  return 0;
}
