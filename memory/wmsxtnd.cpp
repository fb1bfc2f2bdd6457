// wmsxtnd: n bytes on top of a mark/release stack. The rounded size is what
// must fit in the current segment; otherwise a new segment of at least the
// chunk goes on top. Without memory the owning task ends with W_ENOMEM,
// unless flags bit 0 asks for 0.
#include "memory.h"
#include "tasks.h"

extern "C" void *wmsxtnd(void *stack, uint32_t n, uint32_t flags) {
  WMSTACK *s = static_cast<WMSTACK *>(stack);
  if (!s) return nullptr;
  uint32_t r = (n + 3u) & ~3u;
  WMSSEG *c = s->cur;
  if (c && n <= 0x7FFFFFF0u && (int32_t)r <= c->left) {
    char *p = c->top;
    c->top += r;
    c->left -= (int32_t)r;
    return p;
  }
  uint32_t size = n > s->chunk ? n : s->chunk;
  size = (size + 3u) & ~3u;
  WMSSEG *g = nullptr;
  if (n <= 0x7FFFFFF0u && size <= 0x7FFFFFF0u)
    g = (WMSSEG *)vmalloc_handler(s->pool, size + sizeof(WMSSEG), 0);
  if (!g) {
    if (!(flags & WMS_NOEND)) wtdelet(qw(s->task), W_ENOMEM, 0);
    return nullptr;
  }
  g->next = c;
  g->top = reinterpret_cast<char *>(g + 1) + r;
  g->left = (int32_t)(size - r);
  g->size = (int32_t)size;
  s->cur = g;
  return g + 1;
}
