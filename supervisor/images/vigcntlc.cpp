// vigcntlc: word 10 of the matched module entry, for the task manager.
#include "vi.h"

word vigcntlc(IDB *use) {
  return use && use->pidb && use->pidb->modentry ? use->pidb->modentry->cntlc : 0;
}
