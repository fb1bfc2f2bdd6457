// wztxfree: end of transcoding: releases the four session converters, the
// session locale object and the further kernel object (the converter from
// encoding 62), clearing each pointer.
#include "vztx.h"

extern "C" void wztxfree(void) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return;
  for (zn_converter *&c : b->conv) vztx_release_obj(c);
  vztx_release_obj(b->localeobj);
  vztx_release_obj(b->further);
}
