// vainitbc: the supervisor's pre-initialisation: the VAGC's start values,
// the host state, and the diagnostic trace held until configuration.
#include "supervisor.h"

void vainitbc(int argc, char **argv) {
  VAGC *vagc = vagc_area();
  qel_eye_set(vagc->eye, "VAGC", 4);
  memset(vagc->mainimg, ' ', 8);
  vagc->closemsg = nullptr;
  vagc->sysrc = W_RCOK;
  vagc->argc = argc;
  vagc->argv = argv;
  vagc->rtlines = {nullptr, nullptr};
  vagc->rtstate = VAGC11_QUEUED;
  hainitbc();
  vatrhlt();
}
