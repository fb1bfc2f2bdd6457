// habort: ends the process with SIGABRT, first calling the image termination
// hook when VAGC word 9 asks for it.
#include "supervisor.h"
#include <signal.h>
#include <unistd.h>

int habort(void) {
  VAGC *vagc = va_agc();
  if (vagc && (vagc->hostflags & VAGC9_HITERM)) hiterm();
  return kill(getpid(), SIGABRT);
}
