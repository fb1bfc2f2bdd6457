// vzosset: sets an environment variable of the process.
//
// A name that the host cannot take (empty, longer than 255 bytes, holding
// '=' or a zero byte) or a value holding a zero byte or longer than 8,191
// bytes is invalid data (WZEBDSTR): the caller shows it as a bad value.
//
// The text NAME=value is built in the system pool and handed to putenv,
// which keeps the text itself; the environment list keeps every such text
// alive while the variable holds it. Setting the same value again hands the
// kept text over once more; a new value replaces the old text, which is
// freed only after putenv holds the new one. Want of memory and a failed
// putenv answer W_ENOMEM and leave the variable as it was.
#include "vzenv.h"
#include "memory.h"
#include <stdlib.h>

VZ_ENVNODE *vz_envlist = nullptr;

extern "C" wrcode vzosset(const char *name, int32_t nlen, const char *value, int32_t vlen) {
  if (!name || nlen < 1 || nlen > 255 || vlen < 0 || vlen > 8191 || (vlen > 0 && !value))
    return WZEBDSTR;
  if (memchr(name, '=', (size_t)nlen) || memchr(name, 0, (size_t)nlen) ||
      (vlen > 0 && memchr(value, 0, (size_t)vlen)))
    return WZEBDSTR;
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (!pool) return W_ENOMEM;
  int32_t size = nlen + 1 + vlen + 1;
  char *text = (char *)vmalloc_handler(pool, (uint32_t)size, 0);
  if (!text) return W_ENOMEM;
  memcpy(text, name, (size_t)nlen);
  text[nlen] = '=';
  if (vlen) memcpy(text + nlen + 1, value, (size_t)vlen);
  text[size - 1] = 0;

  VZ_ENVNODE *node = vz_envlist, *last = nullptr;
  for (; node; last = node, node = node->next)
    if (strncmp(node->text, text, (size_t)nlen + 1) == 0) break;
  if (node && strcmp(node->text, text) == 0) {
    vmfree_handler(pool, text, (uint32_t)size, 0);
    return putenv(node->text) == 0 ? 0 : W_ENOMEM;
  }
  if (node) {
    if (putenv(text) != 0) {
      vmfree_handler(pool, text, (uint32_t)size, 0);
      return W_ENOMEM;
    }
    vmfree_handler(pool, node->text, (uint32_t)node->size, 0);
    node->text = text;
    node->size = size;
    return 0;
  }
  node = (VZ_ENVNODE *)vmalloc_handler(pool, sizeof *node, 0);
  if (!node) {
    vmfree_handler(pool, text, (uint32_t)size, 0);
    return W_ENOMEM;
  }
  if (putenv(text) != 0) {
    vmfree_handler(pool, node, sizeof *node, 0);
    vmfree_handler(pool, text, (uint32_t)size, 0);
    return W_ENOMEM;
  }
  node->text = text;
  node->size = size;
  node->next = nullptr;
  if (last)
    last->next = node;
  else
    vz_envlist = node;
  return 0;
}
