// Storage of the display block's texts and arrays: the system pool.
#include "vuint.h"
#include "memory.h"
#include <errno.h>
#include <unistd.h>

// Zeroed storage, so vuinit's new list words end in a null next; null before the pool exists.
void *vu_alloc(uint32_t len) {
  WMPOOL *p = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  return p ? p->alloc(p, len, WM_ZERO) : nullptr;
}

// Takes the allocated length: 4 for a vu_dup copy of "x11", counting its zero byte.
void vu_free(void *a, uint32_t len) {
  WMPOOL *p = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (p && a) p->free(p, a, len, 0);
}

char *vu_dup(const char *s, uint32_t len) {
  char *c = (char *)vu_alloc(len + 1);
  if (!c) return nullptr;
  if (len) memcpy(c, s, len);
  c[len] = 0;
  return c;
}

int32_t vu_getc(char *c) {
  for (;;) {
    ssize_t n = read(0, c, 1);
    if (n == 1) return 1;
    if (n == 0) return 0;
    // A signal's interruption retries the read, so vu_get_reply keeps its partial line.
    if (errno != EINTR) return -1;
  }
}
