// vaterm: the shut-down order, ending the kernel thread with the exit code.
// Every step copes with a subsystem that never came up. A code of 0 becomes
// the system return code. Entered again from one of its own steps, it ends
// the thread at once with the first code.
#include "supervisor.h"
#include "tasks.h"
#include "memory.h"
#include "options.h"
#include "extio.h"
#include "datalib.h"
#include "codegen.h"
#include "util.h"

void vaterm(int code) {
  static int entered = 0, first = 0;
  if (entered++) haexit(first);
  VAGC *vagc = vagc_area();
  WTTGCB *tg = vt_tgcb();
  if (tg) tg->utiming = 0;
  vypsync();
  if (code != 0) vtlogerrmsg("QEL is exiting through vaterm() with this exit code: %x ", code);
  else code = vagc->sysrc;
  first = code;
  if (vagc->closemsg) {
    void *h = vt_current() ? vt_current()->curreb : nullptr;
    if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH))
      f(h, "%n%s %d%n", qw(vagc->closemsg), (word)vagc->sysrc);
  }
  if (vagc->flags & VAGC10_STARTED) _wobterm_326_25();
  httpStop();
  wqskidle();
  vtterm();
  whterm();
  vgterm();
  wrterm();
  vqterm();
  vuterm();
  vcterm();
  wkterm();
  vartrcf();
  vyrterm();
  vxterm();
  wztxfree();
  viterm();
  // The print vector stays while a session layer has entered the option
  // registry (its state bit), unless the trace facility asks for it to go.
  const YRGCB *yr = yr_gcb();
  bool keep = yr && (yr->flags & YR_FENTERED) && !(vagc->flags & VAGC10_DROPPV);
  if (!keep) vyterm();
  vzterm();
  vmterm();
  haexit(code);
}
