// Floating-point exception masks of the calling thread: all five exceptions
// disabled, then invalid operation, division by zero and overflow enabled.
#include <fenv.h>
#include "supervisor.h"

extern "C" int bkzfloat(void) {
  const int five = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW | FE_INEXACT;
  int previous = fedisableexcept(five);
  feenableexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW);
  return previous < 0 ? 0 : previous;
}
