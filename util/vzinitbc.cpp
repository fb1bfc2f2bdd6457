// Early set-up of the utilities: the session tables take their ISO 8859-1
// defaults, so that case and class lookups work from the start; GCB word 9
// points at the missing value of each character (foo); the utilities block
// gets the time-zone offset of the current local time; the transcoding
// block takes its tables and the default session encoding (wztxini).
#include "util.h"
#include "supervisor.h"

extern "C" void vzinitbc(void) {
  if (vv_fixed_area) vzsetab((VZ_TABLES *)vv_fixed_area->session);
  if (!v_global_gcb_anchor) return;
  gcb_word(GCB_MISSTAB) = qw(foo);
  int32_t offset = 0;
  hztz(&offset);
  VZ_GCB *vz = gcb_ptr<VZ_GCB>(GCB_VZGCB);
  if (vz) vz->tzoff = offset;
  wztxini();
}
