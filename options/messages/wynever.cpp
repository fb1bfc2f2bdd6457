// wynever: the fatal exit when an internal invariant fails. The error goes
// to the system-log hook and the console writer, then the crash road runs;
// should the crash road come back, the process ends with exit code 5.
#include "vy.h"
#include "supervisor.h"

extern "C" [[noreturn]] void wynever(wrcode rc, const char *module, const char *text) {
  vtlogerrmsg("FATAL ERROR: WRCODE=%08lx, MODULE='%s': %s", rc, module, text);
  yp_log_fn cons = yp_slot<yp_log_fn>(YP_SCONS);
  if (!cons) cons = &vvytocons;
  cons("%nFATAL ERROR: WRCODE=%08lx, MODULE='%s': %s%n", rc, module, text);
  vacrash();
  vypsync();
  haexit(5);
}
