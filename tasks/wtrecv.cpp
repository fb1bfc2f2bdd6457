// Looks at the running task's first task message without removing it.
#include "vtlocal.h"

extern "C" int wtrecv(word *sender, void **data, word *len) {
  WTTCB *t = vt_running();
  WTTMSG *m = qp<WTTMSG>(t->msghead);
  if (!m) return WTWNOMSG;
  if (sender) *sender = m->sender;
  if (data) *data = m->data;
  if (len) *len = m->len;
  return 0;
}
