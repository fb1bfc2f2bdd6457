// wzosvar: the value of an environment variable, read with getenv. The
// name is zero-terminated in a copy: on the stack for the common short
// name, from the memory manager's keep-length pool for a longer one.
#include "util.h"
#include "memory.h"
#include <stdlib.h>

extern "C" wrcode wzosvar(const char *name, int32_t nlen, char *buf, int32_t size, int32_t *vlen) {
  *vlen = 0;
  if (!name || nlen < 1) return WZ_VARUNSET;
  char local[256];
  char *n = local;
  WMPOOL *pool = nullptr;
  if (nlen >= (int32_t)sizeof local) {
    VM_GCB *vm = vm_gcb();
    pool = vm ? vm->keeplpool : nullptr;
    n = pool ? (char *)vmalloc_handler(pool, (uint32_t)nlen + 1, 0) : nullptr;
    if (!n) return W_ENOMEM;
  }
  memcpy(n, name, (size_t)nlen);
  n[nlen] = 0;
  const char *v = memchr(name, 0, (size_t)nlen) ? nullptr : getenv(n);
  if (pool) vmfree_handler(pool, n, (uint32_t)nlen + 1, 0);
  if (!v) return WZ_VARUNSET;
  int32_t l = (int32_t)strlen(v);
  *vlen = l;
  if (size < 0) size = 0;
  if (buf && size > 0) memcpy(buf, v, (size_t)(l < size ? l : size));
  return l > size ? WZ_VARLONG : 0;
}
