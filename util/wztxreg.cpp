// wztxreg: copies a 256-byte table over the session table of a kind; with
// null the built-in default comes back (for the case and class kinds of a
// multi-byte session the string-services image restores it, module 4 slot
// 68). Another kind: WZENONUM. Without a session table area (before the
// utilities' early set-up) nothing can be changed: WZENONUM as well.
#include "vztx.h"

extern "C" wrcode wztxreg(int32_t kind, const uint8_t *table) {
  if (kind < 0 || kind >= VZT_COUNT) return WZENONUM;
  static const uint8_t *const dflt[VZT_COUNT] = {vz_convert_transport, vz_restore_transport, vz_upshift,
                                                 vz_downshift, vz_u_ctype};
  VZ_GCB *vz = v_global_gcb_anchor ? gcb_ptr<VZ_GCB>(GCB_VZGCB) : nullptr;
  uint8_t *t = vz ? const_cast<uint8_t *>(vz->tables[kind]) : nullptr;
  if (!t) return WZENONUM;
  if (table) {
    memmove(t, table, 256);
    return 0;
  }
  if (kind >= VZT_UPPER && vzdbcs()) {
    if (vztx_loaded(4)) {
      wzsxtrt(kind, t);
      return 0;
    }
  }
  memcpy(t, dflt[kind], 256);
  return 0;
}
