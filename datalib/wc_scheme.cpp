// wc_scheme: the buffer scheme of a new handle. Until the buffer manager is
// in, a handle has no scheme routines and the page services refuse it.
#include "wcmember.h"

int wc_scheme(WCLF *, word) { return 0; }

int wc_force_all(WCLF *h) {
  wc_force_fn f = h ? h->force : nullptr;
  return f ? f(h, nullptr) : 0;
}
