// Termination of the task manager: every child of the running task is
// deleted, newest first, and the running task (MAIN) never yields again.
#include <unistd.h>
#include "vtlocal.h"

extern "C" int vtterm(void) {
  WTTGCB *tg = vt_tgcb();
  tg->utiming = 0;
  if (tg->identity) {
    zn_extension *x = tg->identity;
    tg->identity = 0;
    if (x->head.destroy) x->head.destroy(x);
  }
  WTTCB *self = gcb_ptr<WTTCB>(GCB_WTSELF);
  while (self->child) {
    WTTCB *c = self->child;
    if (c == tg->eventtask) tg->eventtask = nullptr;  // no replacement is made
    if (wtdelet(vt_id(c), 0, 0) != 0 && self->child == c) self->child = c->sibling;
  }
  self->noyield = 1;
  // The idle task's wake-up pipe goes with it.
  for (word &fd : tg->wakepipe) {
    if (fd) close((int)fd);
    fd = 0;
  }
  vtsigcleanup();
  tg->conv[0] = tg->conv[1] = 0;
  return 0;
}
