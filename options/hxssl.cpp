// The SSL location options mirrored into the kernel library's typed
// configuration under the option's own name, and os2tk, the conversion of
// host-encoded text into the library's 32-bit characters.
#include "vyrint.h"
#include "zn.h"
#include "supervisor.h"

namespace {

// Windows-1252 bytes 0x80 to 0x9F as code points (0 where the code page has
// no character: those bytes stay as they are).
const uint16_t cp1252_high[32] = {
    0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0, 0x017D, 0, 0, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

zn_handle *kernel() { return v_global_gcb_anchor ? qk_handle() : nullptr; }

// The option's name in 32-bit characters.
int name32(zn_char32 *out, const char *name) { return zn_c32(out, 64, name); }

wrcode mirror(WYR_CALLBACK *cb, bool secret) {
  zn_handle *h = kernel();
  if (!h || !h->ops) return WYEBPARM;
  zn_char32 name[64];
  int nl = name32(name, cb->name);
  const char *v = qp<const char>(cb->value);
  int32_t vl = v ? (int32_t)cb->vlen : 0;
  if (vl <= 0) {
    if (secret) {
      // Overwrite a stored pass phrase with blanks before it is deleted, so
      // that it does not stay in the library's store.
      uint32_t size = 0;
      if (h->ops->config_get(h, name, nl, ZN_CFG_STR32, nullptr, &size) == (int)ZN_NOBUFFER &&
          size >= 4) {
        WMPOOL *sp = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
        zn_char32 *blanks = sp ? (zn_char32 *)vmalloc_handler(sp, size, 0) : nullptr;
        if (blanks) {
          for (uint32_t i = 0; i < size / 4; i++) blanks[i] = ' ';
          h->ops->config_set(h, name, nl, ZN_CFG_STR32, blanks, size);
          vmfree_handler(sp, blanks, size, 0);
        }
      }
    }
    h->ops->config_delete(h, name, nl);
    return 0;
  }
  uint32_t *s = nullptr;
  wrcode rc = os2tk(h, v, vl, &s);
  if (rc) return rc;
  int set = h->ops->config_set(h, name, nl, ZN_CFG_STR32, s, (uint32_t)vl * 4);
  if (secret) memset(s, 0, (size_t)vl * 4);
  os2tk_free(s, vl);
  return set ? WYEBPARM : 0;
}

}  // namespace

extern "C" wrcode os2tk(void *handle, const char *text, int32_t len, uint32_t **out) {
  *out = nullptr;
  if (!handle || len < 0) return WYENOCONV;
  WMPOOL *sp = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  uint32_t *s = sp ? (uint32_t *)vmalloc_handler(sp, (uint32_t)len * 4 + 4, 0) : nullptr;
  if (!s) return W_ENOMEM;
  for (int32_t i = 0; i < len; i++) {
    uint8_t b = (uint8_t)text[i];
    s[i] = (b >= 0x80 && b < 0xA0 && cp1252_high[b - 0x80]) ? cp1252_high[b - 0x80] : b;
  }
  s[len] = 0;
  *out = s;
  return 0;
}

extern "C" void os2tk_free(uint32_t *s, int32_t len) {
  WMPOOL *sp = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (s && sp) vmfree_handler(sp, s, (uint32_t)len * 4 + 4, 0);
}

extern "C" wrcode hx_sslcalistloc(WYR_CALLBACK *cb) { return mirror(cb, false); }
extern "C" wrcode hx_sslcertloc(WYR_CALLBACK *cb) { return mirror(cb, false); }
extern "C" wrcode hx_sslcrlloc(WYR_CALLBACK *cb) { return mirror(cb, false); }
extern "C" wrcode hx_sslpvtkeyloc(WYR_CALLBACK *cb) { return mirror(cb, false); }
extern "C" wrcode hx_sslpvtkeypass(WYR_CALLBACK *cb) { return mirror(cb, true); }
