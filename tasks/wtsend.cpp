// Sends a task message: the data are copied into a block of the receiver's
// heap pool and appended to its list; the receiver is not woken.
#include "vtlocal.h"

extern "C" int wtsend(word task, const void *data, word len) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTSBDTSK;
  WMPOOL *p = t->heappool;
  auto *m = p ? static_cast<WTTMSG *>(p->alloc(p, sizeof(WTTMSG) + len, 0)) : nullptr;
  if (!m) return W_ENOMEM;
  // The allocation may have let the receiver end meanwhile.
  if (vt_tcb(task) != t || t->heappool != p) return WTSBDTSK;
  m->next = nullptr;
  m->sender = vt_id(vt_current());
  m->len = len;
  if (len) memcpy(m->data, data, len);
  if (WTTMSG *last = qp<WTTMSG>(t->msgtail)) last->next = m;
  else t->msghead = qw(m);
  t->msgtail = qw(m);
  return 0;
}
