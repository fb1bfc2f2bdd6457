// wysxrtn: a session layer installs (9 registry, 13 session) or gives back
// (-9, -13) its print routines. The vector's 58 words go into slots 0 to 57.
#include "vy.h"
#include "datalib.h"

// The supervisor's writer for a slot: the one saved at start-up, or the
// routine itself when start-up has not saved them yet.
static word vy_saved(int k) {
  word w = vystate()->saved[k];
  return w ? w : vy_writer(k);
}

extern "C" wrcode wysxrtn(int32_t code, const word *vector) {
  word *pv = yp_vector();
  if (!pv) return (wrcode)0x80000805u;  // no print vector: system error
  if (vector)
    for (int s = 0; s < YP_SCONS; s++) pv[s] = vector[s];
  word *f = vyflags();
  void *reb = vy_current_reb();
  switch (code) {
    case 9: {
      *f |= YR_FDELEGATED;
      // The pass list is emptied; its nodes stay in the pools of the run
      // environments that own them and go with those pools.
      YRGCB *r = gcb_ptr<YRGCB>(GCB_YRGCB);
      if (r && r->desc) r->desc->pass = nullptr;
      break;
    }
    case -9:
      *f &= ~YR_FDELEGATED;
      break;
    case 13:
      *f &= ~(YR_FENDED | YR_FEARLYPV);
      *f |= YR_FSESSION | YR_FENTERED;
      vcsxrtn(vector ? qp<void>(vector[10]) : nullptr);
      vtptime(reb, 1);
      break;
    case -13:
      *f &= ~(YR_FSESSION | YR_FEARLYPV);
      *f |= YR_FENDED;
      if (*f & YR_FFOREIGNCONS) pv[YP_SCONS] = vy_saved(0);
      vtptime(reb, 0);
      vcsxrtn(nullptr);
      break;
    default:
      break;
  }
  // The log and message writers come back unless an active session filled them.
  for (int k = 0; k < 8; k++) {
    int s = vy_saved_slots[k];
    if (!(pv[s] != 0 && (*f & YR_FSESSION))) pv[s] = vy_saved(k);
  }
  if (code == 13) {
    if (*f & YR_FFOREIGNCONS) pv[YP_SCONS] = pv[YP_SLOG];
    vypsync();
  }
  return 0;
}
