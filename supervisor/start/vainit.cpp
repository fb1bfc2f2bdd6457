// vainit: the start-up order. This early form does the supervisor's own
// pre-initialisation (the VAGC's start values and the host state) and takes
// the main image's name; the other subsystems' steps come with them.
#include "supervisor.h"
#include "memory.h"

void vainit(int argc, char **argv, const char *main_image) {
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
  vminitbc();
  vminit();
  // The main image's name: at most 8 characters, blank padded.
  char *name = (char *)&vagc[VAGC_MAINIMG];
  for (int i = 0; i < 8 && main_image && main_image[i]; i++) name[i] = main_image[i];
}
