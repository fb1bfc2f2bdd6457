// vainitbc: the supervisor's pre-initialisation: the VAGC's start values,
// the host state, and the diagnostic trace held until configuration.
#include "supervisor.h"

void vainitbc(int argc, char **argv) {
  word *vagc = gcb_ptr<word>(GCB_VAGC);
  qel_eye_set(vagc, "VAGC", 4);
  memset(&vagc[VAGC_MAINIMG], ' ', 8);
  vagc[VAGC_CLOSEMSG] = 0;
  vagc[VAGC_SYSRC] = 0;
  vagc[VAGC_ARGC] = (word)argc;
  vagc[VAGC_ARGV] = qw(argv);
  vagc[VAGC_RTFIRST] = 0;
  vagc[VAGC_RTLAST] = 0;
  vagc[VAGC_RTSTATE] = VAGC11_QUEUED;
  hainitbc();
  vatrhlt();
}
