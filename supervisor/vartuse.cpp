// vartuse: 1 while recovery from a shortage is allowed, that is until the
// user answers the out-of-resources dialogue with an abort.
#include "supervisor.h"

extern "C" int vartuse(void) {
  VAGC *a = va_agc();
  return !a || a->norecover == 0;
}
