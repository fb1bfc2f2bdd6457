// wztxlit: a zero-terminated text translated with one of the block's tables
// (flag 0 the ASCII-to-session table, else the COMPILER-to-SESSION one)
// into a copy from the current environment's pool, which lives as long as
// the environment; the text itself when the table is the identity, or when
// there is no environment or no memory for the copy.
#include "vztx.h"

extern "C" const char *wztxlit(const char *text, int32_t flag) {
  WZTXGCB *b = vztx_gcb();
  if (!text || !b) return text;
  const uint8_t *t = flag == 0 ? b->ascii2session : b->compiler2session;
  if (memcmp(t, identity, 256) == 0) return text;
  WTREB *env = vztxcenv();
  WMPOOL *pool = env ? env->pool : nullptr;
  size_t n = strlen(text);
  char *copy = pool ? (char *)vmalloc_handler(pool, (uint32_t)n + 1, 0) : nullptr;
  if (!copy) return text;
  for (size_t i = 0; i < n; i++) copy[i] = (char)t[(uint8_t)text[i]];
  copy[n] = 0;
  return copy;
}
