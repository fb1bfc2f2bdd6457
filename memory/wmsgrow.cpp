// wmsgrow: the slow road of wmsxtnd (wmsxtnd.S), taken when the rounded
// size does not fit the current segment (or there is none): a new segment
// of at least the chunk goes on top and the block is taken from it. Without
// memory the owning task ends with W_ENOMEM, unless flags bit 0 asks for 0.
#include "memory.h"
#include "tasks.h"

extern "C" void *wmsgrow(void *stack, uint32_t n, uint32_t flags) {
  WMSTACK *s = static_cast<WMSTACK *>(stack);
  if (!s) return nullptr;
  uint32_t r = (n + 3u) & ~3u;
  uint32_t size = n > s->chunk ? n : s->chunk;
  size = (size + 3u) & ~3u;
  WMSSEG *g = nullptr;
  if (n <= 0x7FFFFFF0u && size <= 0x7FFFFFF0u)
    g = (WMSSEG *)vmalloc_handler(s->pool, size + sizeof(WMSSEG), 0);
  if (!g) {
    if (!(flags & WMS_NOEND)) wtdelet(qw(s->task), W_ENOMEM, 0);
    return nullptr;
  }
  g->next = s->cur;
  g->top = reinterpret_cast<char *>(g + 1) + r;
  g->left = (int32_t)(size - r);
  g->size = (int32_t)size;
  s->cur = g;
  return g + 1;
}
