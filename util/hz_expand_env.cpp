// hz_expand_env: a new zero-terminated copy of a text from the system pool.
// This host leaves '!' and '$' references as written (paths are expanded by
// the host file layer's own expansion).
#include "util.h"
#include "memory.h"

extern "C" wrcode hz_expand_env(const char *text, int32_t len, char **out, int32_t *outlen) {
  if (out) *out = nullptr;
  if (outlen) *outlen = 0;
  if (!text || !out || !outlen) return WZEWIDTH;
  if (len < 0) len = (int32_t)strlen(text);
  if (len == 0) return WZEWIDTH;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  // The copy's length sits in the word before it, for the free.
  word *w = p ? (word *)vmalloc_handler(p, (uint32_t)len + 1 + 4, 0) : nullptr;
  if (!w) return W_ENOMEM;
  w[0] = (word)len + 1 + 4;
  char *c = (char *)(w + 1);
  memcpy(c, text, (size_t)len);
  c[len] = 0;
  *out = c;
  *outlen = len;
  return 0;
}
