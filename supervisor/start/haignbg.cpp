// haignbg: notify callback of the host option QELINFG. On: the system runs in
// the foreground and console output goes to the console writer; off: it runs
// in the background and console output goes to the log.
#include "supervisor.h"
#include "options.h"

wrcode haignbg(WYR_CALLBACK *rec) {
  VAGC *vagc = va_agc();
  word *printv = gcb_ptr<word>(GCB_PRINTV);
  if (!rec || !vagc) return 0;
  if (rec->value) {
    vagc->hostflags &= ~VAGC9_BACKGROUND;
    if (printv) printv[PRINTV_CONSOLE] = (word)(uintptr_t)&vvytocons;
  } else {
    vagc->hostflags |= VAGC9_BACKGROUND;
    if (printv) printv[PRINTV_CONSOLE] = (word)(uintptr_t)&vvypslog;
  }
  return 0;
}
