// wmsshrk: releases everything above a mark of a mark/release stack. The
// segment holding the mark becomes current with its top at the mark; the
// segments above it are freed; the bottom segment is emptied, never freed.
#include "memory.h"

extern "C" void wmsshrk(void *stack, void *mark) {
  WMSTACK *s = static_cast<WMSTACK *>(stack);
  if (!s) return;
  char *m = static_cast<char *>(mark);
  WMSSEG *g = s->cur;
  while (g) {
    char *d = reinterpret_cast<char *>(g + 1);
    if (d <= m && (m < d + g->size || (m == d + g->size && g->left == 0))) {
      g->top = m;
      g->left = g->size - (int32_t)(m - d);
      s->cur = g;
      return;
    }
    if (!g->next) {
      g->top = d;
      g->left = g->size;
      s->cur = g;
      return;
    }
    WMSSEG *older = g->next;
    vmfree_handler(s->pool, g, (uint32_t)g->size + sizeof(WMSSEG), 0);
    g = older;
  }
  s->cur = nullptr;
}
