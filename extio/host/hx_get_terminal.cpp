// The terminal's name and length as the host layer's start found them.
#include "hxlocal.h"

extern "C" void hx_get_terminal(const char **name, int32_t *len) {
  HX_GCB *g = hx_gcb();
  if (name) *name = g ? g->termname : nullptr;
  if (len) *len = g ? (int32_t)g->termlen : 0;
}
