// Gives back a buffer that a receive allocated: it came from the heap pool
// of the handle's owning task, with its length kept.
#include "whlocal.h"

extern "C" int whfree(word handle, void *buffer, word len) {
  WHHANDLE *h = whvqhnd(handle);
  if (!h) return WHEBDHND;
  WMPOOL *p = static_cast<WMPOOL *>(vtheap(h->owner));
  if (p && buffer) p->free(p, buffer, len, WM_KEEPL);
  return 0;
}
