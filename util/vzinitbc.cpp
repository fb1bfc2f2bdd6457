// vzinitbc: early set-up of the utilities: the session tables take their
// ISO 8859-1 defaults, so that case and class lookups work from the start.
#include "util.h"
#include "supervisor.h"

extern "C" void vzinitbc(void) {
  if (vv_fixed_area) vzsetab((VZ_TABLES *)vv_fixed_area->session);
}
