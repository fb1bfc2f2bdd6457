// Sets a run environment's exit routine and returns the previous one.
#include "vtlocal.h"

extern "C" wtr_exit_fn wtrexit(WTREB *r, wtr_exit_fn routine) {
  wtr_exit_fn old = r->exitrtn;
  r->exitrtn = routine;
  return old;
}
