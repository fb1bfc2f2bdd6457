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

extern "C" {
void vtlogerrmsg(const char *format, ...);
void wqskidle(void);
void whterm(void);
void vqterm(void);
void vuterm(void);
void wkterm(void);
void vartrcf(void);
void vyrterm(void);
void wztxfree(void);
void vzterm(void);
}

void vaterm(int code) {
  static int entered = 0, first = 0;
  if (entered++) haexit(first);
  word *vagc = gcb_ptr<word>(GCB_VAGC);
  WTTGCB *tg = vt_tgcb();
  if (tg) tg->utiming = 0;
  vypsync();
  if (code != 0) vtlogerrmsg("QEL is exiting through vaterm() with this exit code: %x ", code);
  else code = (int)vagc[VAGC_SYSRC];
  first = code;
  if (vagc[VAGC_CLOSEMSG]) {
    void *h = vt_current() ? vt_current()->curreb : nullptr;
    if (yp_logh_fn f = yp_slot<yp_logh_fn>(YP_SLOGH))
      f(h, "%n%s %d%n", vagc[VAGC_CLOSEMSG], vagc[VAGC_SYSRC]);
  }
  if (vagc[VAGC_FLAGS] & VAGC10_STARTED) _wobterm_326_25();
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
  // The print vector stays while the registry was delegated to a session
  // layer, unless the trace facility asks for it to go.
  const uint8_t *yr = gcb_ptr<uint8_t>(GCB_YRGCB);
  bool keep = yr && (yr[3] & 0x02) && !(vagc[VAGC_FLAGS] & 0x10000000u);
  if (!keep) vyterm();
  vzterm();
  vmterm();
  haexit(code);
}
