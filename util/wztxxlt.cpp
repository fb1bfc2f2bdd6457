// wztxxlt: translate bytes through one of the five session tables (0 to-
// transport, 1 from-transport, 2 upper case, 3 lower case, 4 class).
#include "vzstr.h"

typedef void (*vz_sxstl_fn)(word, word, word, word);

// The session table of a kind: through the utilities block when it is laid
// out, else the GCB words, else the defaults.
static const uint8_t *vz_kindtable(int32_t kind) {
  static const uint8_t *const dflt[VZT_COUNT] = {vz_convert_transport, vz_restore_transport,
                                                 vz_upshift, vz_downshift, vz_u_ctype};
  if (v_global_gcb_anchor) {
    VZ_GCB *vz = gcb_ptr<VZ_GCB>(GCB_VZGCB);
    if (vz && vz->tables[kind]) return vz->tables[kind];
    if (kind == VZT_UPPER) return vz_uptable();
    if (kind == VZT_LOWER) return vz_lowtable();
    if (kind == VZT_CLASS) return vz_classtable();
  }
  return dflt[kind];
}

extern "C" wrcode wztxxlt(int32_t kind, const void *src, void *tgt, int32_t len) {
  if (kind < 0 || kind >= VZT_COUNT) return WZENONUM;
  if (len <= 0) return 0;
  const uint8_t *t = vz_kindtable(kind);
  const uint8_t *s = (const uint8_t *)src;
  uint8_t *d = (uint8_t *)tgt;
  if (vzdbcs()) {
    if (d != s) memmove(d, s, (size_t)len);
    if (kind == VZT_UPPER) {
      wzstrup((char *)d, len);
    } else {
      vz_sxstl_fn sx = (vz_sxstl_fn)(uintptr_t)vz_sxslot(82);
      if (sx) sx(qw(d), (word)len, qw(t), 256);
    }
    return 0;
  }
  for (int32_t i = 0; i < len; i++) d[i] = t[s[i]];
  return 0;
}
