// habort: ends the process with SIGABRT, first calling the image termination
// hook when VAGC word 9 asks for it.
#include "supervisor.h"
#include <signal.h>
#include <unistd.h>

int habort(void) {
  word *vagc = v_global_gcb_anchor ? gcb_ptr<word>(GCB_VAGC) : nullptr;
  if (vagc && qel_eye_is(vagc, "VAGC", 4) && (vagc[VAGC_HOSTFLAGS] & VAGC9_HITERM)) hiterm();
  return kill(getpid(), SIGABRT);
}
