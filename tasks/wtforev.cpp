// Prepares an external post record for a party outside the tasks and marks
// the ECB for a long wait.
#include "vtlocal.h"

extern "C" int wtforev(WTXPOST *rec, WTECB *e) {
  rec->zero = 0;
  rec->ecb = e;
  rec->post = vtextpst;
  e->flags |= WTF_LONG;
  return 0;
}
