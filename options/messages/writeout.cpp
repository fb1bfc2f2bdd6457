// writeout: hand a text to the terminal (destination 1) and/or the deferred
// log queue (destination 2). Once vypsync has run, log text goes straight to
// the terminal.
#include "vy.h"

// The text on the terminal, when the current task has one.
static void vy_toterminal(const char *text) {
  if (vvchecknoterminal(nullptr) == 0) wurdstr(text);
}

extern "C" void writeout(const char *text, int32_t len, int32_t dest) {
  if (!text || len < 0) return;
  if ((dest & YP_LOGQUEUE) && (*vyflags() & YR_FLOGDIRECT)) dest = (dest & ~YP_LOGQUEUE) | YP_TERMINAL;
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  // Before the memory manager has made the system pool there is no queue to
  // hold the text: it goes to the terminal rather than being lost.
  if ((dest & YP_LOGQUEUE) && !pool) dest = (dest & ~YP_LOGQUEUE) | YP_TERMINAL;
  if (dest & YP_TERMINAL) vy_toterminal(text);
  if (!(dest & YP_LOGQUEUE)) return;

  YP_LOGNODE *node = (YP_LOGNODE *)vmalloc_handler(pool, sizeof(YP_LOGNODE), 0);
  char *copy = node ? (char *)vmalloc_handler(pool, (uint32_t)len + 1, 0) : nullptr;
  if (!node || !copy) {
    if (node) vmfree_handler(pool, node, sizeof(YP_LOGNODE), 0);
    vypsync();
    char buf[YP_LINEBUF];
    int32_t n = vvypmrsth(vy_current_reb(), buf, YP_LINEROOM, 14, 1);
    if (n > 0) writeout(buf, n, YP_TERMINAL);
    return;
  }
  memcpy(copy, text, (size_t)len);
  copy[len] = 0;
  node->next = nullptr;
  node->text = copy;
  node->len = len;
  YP_STATE *st = vystate();
  if (st->queue.last)
    st->queue.last->next = node;
  else
    st->queue.first = node;
  st->queue.last = node;
}
