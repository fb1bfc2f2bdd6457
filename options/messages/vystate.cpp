// The print vector's state: the registry block's flag word and the saved
// writers, deferred log queue and no-terminal word that it holds. Before
// the registry block is laid out (GCB word 32), a process-wide stand-by
// copy serves, so that early writers and the crash road always find them.
#include "vy.h"

static word vy_flags0;
static YP_STATE vy_state0;

extern "C" word *vyflags(void) {
  YRGCB *r = v_global_gcb_anchor ? gcb_ptr<YRGCB>(GCB_YRGCB) : nullptr;
  return r ? &r->flags : &vy_flags0;
}

extern "C" YP_STATE *vystate(void) {
  YRGCB *r = v_global_gcb_anchor ? gcb_ptr<YRGCB>(GCB_YRGCB) : nullptr;
  return r ? &r->yp : &vy_state0;
}

const int vy_saved_slots[10] = {YP_SLOG,   YP_SMLOG,  YP_SMSTR,  YP_SLOG2, YP_SLOGH,
                                YP_SLOGH2, YP_SMLOGH, YP_SMSTRH, YP_SLSTR, YP_SSTR};

word vy_writer(int k) {
  switch (vy_saved_slots[k]) {
    case YP_SLOG: return (word)(uintptr_t)&vvypslog;
    case YP_SMLOG: return (word)(uintptr_t)&vvypmlog;
    case YP_SMSTR: return (word)(uintptr_t)&vvypmstr;
    case YP_SLOG2: return (word)(uintptr_t)&vvyps;
    case YP_SLOGH: return (word)(uintptr_t)&vvypsnlgh;
    case YP_SLOGH2: return (word)(uintptr_t)&vvypsnh;
    case YP_SMLOGH: return (word)(uintptr_t)&vvypmrlgh;
    case YP_SMSTRH: return (word)(uintptr_t)&vvypmrsth;
    case YP_SLSTR: return (word)(uintptr_t)&vvypslstr;
    default: return (word)(uintptr_t)&vvypsstr;
  }
}
