// vigcntlc: word 10 of the matched module entry, for the task manager.
#include "vi.h"

word vigcntlc(IDB *use) {
  IDB *u = vi_use(use);
  return u && u->pidb->modentry ? u->pidb->modentry->cntlc : 0;
}
