// wzosrc: records the code with which the supervisor ends the process, in
// the system return-code word of the VAGC.
#include "util.h"

extern "C" wrcode wzosrc(int32_t kind, int32_t a, int32_t b) {
  int32_t code;
  switch (kind) {
    case 0: case 1: case 2: code = kind; break;
    case 3: case 4: case 5: code = b ? b : kind; break;
    case 6: code = b ? b : a; break;
    default: return 0;
  }
  VAGC *g = va_agc();
  if (g) g->sysrc = wrcode((uint32_t)code);
  return 0;
}
