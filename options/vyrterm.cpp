// vyrterm: ends the option registry: releases the security extension
// object through its release routine (its word 2) when one was loaded.
#include "vyrint.h"

extern "C" void vyrterm(void) {
  YRGCB *g = yr_gcb();
  if (!g || !g->secobj) return;
  YR_SECOBJ *obj = g->secobj;
  g->secobj = nullptr;
  if (obj->release) obj->release(obj);
}
