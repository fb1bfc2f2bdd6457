// vyinitbc: early set-up of the print vector: the supervisor's writers go
// into the empty slots and the console writer into slot 58. Log text is
// queued from now on until vypsync.
#include "vy.h"

static word vy_printv[YP_SLOTS];

extern "C" void vyinitbc(void) {
  if (!gcb_word(GCB_PRINTV)) gcb_word(GCB_PRINTV) = qw(vy_printv);
  word *pv = yp_vector();
  *vyflags() |= YR_FEARLYPV;
  for (int k = 0; k < 10; k++) {
    int s = vy_saved_slots[k];
    if (!pv[s]) pv[s] = vy_writer(k);
  }
  pv[YP_SCONS] = (word)(uintptr_t)&vvytocons;
}
