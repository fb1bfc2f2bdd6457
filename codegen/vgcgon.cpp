// Makes module 29 the built-in generator, or installs the image QELWGI in
// its place; the first call of a module-29 service then loads that image.
#include "vg.h"
#include "supervisor.h"

extern "C" wrcode vgcgon(int32_t on) {
  wideprt(29);
  gcb_word(GCB_CGSTART) = 0;
  if (on) return (wrcode)hiexprt(29, wghtbl, gcb_ptr<PIDB>(GCB_PIDB));
  return (wrcode)wiinstl(29, "QELWGI  ", 2);
}
