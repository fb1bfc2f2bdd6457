// vyrterm: ends the option registry: releases the security extension
// object through its release routine (its word 2) when one was loaded.
#include "vyrint.h"

extern "C" void vyrterm(void) {
  YRGCB *g = yr_gcb();
  if (!g || !g->secobj) return;
  word *obj = qp<word>(g->secobj);
  g->secobj = 0;
  typedef void (*release_t)(word *);
  if (obj[2]) ((release_t)(uintptr_t)obj[2])(obj);
}
