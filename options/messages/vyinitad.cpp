// vyinitad: after image management is up, the host hook may install its own
// console writer; then the supervisor's writers are fixed in their slots and
// saved for the session layer's return.
#include "vy.h"

extern "C" void vyinitad(void) {
  word *pv = yp_vector();
  if (!pv) return;
  hyinitad(pv);
  word cons = (word)(uintptr_t)&vvytocons;
  if (!pv[YP_SCONS])
    pv[YP_SCONS] = cons;
  else if (pv[YP_SCONS] != cons)
    *vyflags() |= YR_FFOREIGNCONS;
  YP_STATE *st = vystate();
  for (int k = 0; k < 10; k++) {
    pv[vy_saved_slots[k]] = vy_writer(k);
    st->saved[k] = vy_writer(k);
  }
}
