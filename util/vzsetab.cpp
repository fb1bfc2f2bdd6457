// vzsetab: lay the default session tables (ISO 8859-1) into the table area
// and hang them where the system reads them: GCB words 6, 7 and 8 and the
// five table pointers of the utilities block.
#include "util.h"

extern "C" void vzsetab(VZ_TABLES *area) {
  memcpy(area->t[VZT_TOTRANS], vz_convert_transport, 256);
  memcpy(area->t[VZT_FROMTRANS], vz_restore_transport, 256);
  memcpy(area->t[VZT_UPPER], vz_upshift, 256);
  memcpy(area->t[VZT_LOWER], vz_downshift, 256);
  memcpy(area->t[VZT_CLASS], vz_u_ctype, 256);
  if (!v_global_gcb_anchor) return;
  gcb_word(GCB_UPCASE) = qw(area->t[VZT_UPPER]);
  gcb_word(GCB_LOWCASE) = qw(area->t[VZT_LOWER]);
  gcb_word(GCB_CLASS) = qw(area->t[VZT_CLASS]);
  VZ_GCB *vz = gcb_ptr<VZ_GCB>(GCB_VZGCB);
  if (vz)
    for (int i = 0; i < VZT_COUNT; i++) vz->tables[i] = area->t[i];
}
