// Expands environment references in a text: a new zero-terminated copy.
// Entry point with the result its callers rely on until the subsystem is
// built: the copy is made from the system pool with the references left as
// written.
#include "util.h"
#include "memory.h"

extern "C" wrcode hz_expand_env(const char *text, int32_t len, char **out, int32_t *outlen) {
  if (out) *out = nullptr;
  if (outlen) *outlen = 0;
  if (!text || !out || !outlen) return (wrcode)0x80002022u;
  if (len < 0) len = (int32_t)strlen(text);
  if (len == 0) return (wrcode)0x80002022u;
  WMPOOL *p = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  // The copy's length sits in the word before it, for the free.
  word *w = p ? (word *)vmalloc_handler(p, (uint32_t)len + 1 + 4, 0) : nullptr;
  if (!w) return (wrcode)W_ENOMEM;
  w[0] = (word)len + 1 + 4;
  char *c = (char *)(w + 1);
  memcpy(c, text, (size_t)len);
  c[len] = 0;
  *out = c;
  *outlen = len;
  return 0;
}
