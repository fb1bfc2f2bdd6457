// wztxget: the address of the session table of a kind (0 to-transport,
// 1 from-transport, 2 upper case, 3 lower case, 4 class), as the
// utilities block points at it; another kind: WZENONUM.
#include "vztx.h"

extern "C" wrcode wztxget(int32_t kind, const uint8_t **table) {
  if (kind < 0 || kind >= VZT_COUNT) return WZENONUM;
  static const uint8_t *const dflt[VZT_COUNT] = {vz_convert_transport, vz_restore_transport, vz_upshift,
                                                 vz_downshift, vz_u_ctype};
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  const uint8_t *t = vz && vz->tables[kind] ? vz->tables[kind] : dflt[kind];
  if (table) *table = t;
  return 0;
}
