// vvztrbk: an image handed a string routine the length -1, a convention the
// string routines no longer accept. The running task's traceback is
// written under a title that says so, an empty line goes to the console,
// and the process aborts.
#include "util.h"
#include "options.h"
#include "supervisor.h"
#include "tasks.h"

extern "C" void vvztrbk(void) {
  WTTCB *self = v_global_gcb_anchor ? vt_current() : nullptr;
  if (self) vttrcbk(qw(self), "WZ String Routines do not accept -1 anymore.", 50, "vvztrbk", 0, 0);
  if (yp_log_fn f = yp_slot<yp_log_fn>(YP_SCONS)) f("");
  habort();
}
