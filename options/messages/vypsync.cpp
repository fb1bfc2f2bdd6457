// vypsync: from now on log text goes straight to the terminal; the text
// queued so far is replayed in order through print-vector slot 0.
#include "vy.h"

extern "C" void vypsync(void) {
  *vyflags() |= YR_FLOGDIRECT;
  YP_STATE *st = vystate();
  // The queue is taken off first, so that a writer that logs again while
  // the replay runs cannot disturb it.
  YP_LOGNODE *node = st->queue.first;
  st->queue = {nullptr, nullptr};
  WMPOOL *pool = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  while (node) {
    YP_LOGNODE *next = node->next;
    char *copy = node->text;
    yp_log_fn log = yp_slot<yp_log_fn>(YP_SLOG);
    if (log) log("%s", copy);
    if (pool) {
      vmfree_handler(pool, copy, (uint32_t)node->len + 1, 0);
      vmfree_handler(pool, node, sizeof(YP_LOGNODE), 0);
    }
    node = next;
  }
}
