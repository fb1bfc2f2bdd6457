// wztxlreg: the registry settings, read through the session layer's registry
// services (print-vector slots 51 to 54); nothing happens without them. On
// the EBCDIC host families 1 to 3 key "CORE\LSW\ENCODE" value "Euro" gives
// the euro character in hexadecimal digits (parsed over the value's own
// length; a value that is not all hexadecimal leaves the euro character as
// it was); key "CORE\LSW\INIT" value "Eoption" sets the compatibility
// indicator ("o...": 0, and host family 1 or 2 becomes 3) and, on families
// 1 to 3, "Tranopt" the transport option name. Always 0.
#include "vztx.h"

namespace {

struct VZ_REG {
  wztx_regopen_fn open;
  wztx_regquery_fn query;
  wztx_regread_fn read;
  wztx_regclose_fn close;
};

// Reads a value into a buffer of the key's largest value size from the
// pool: the buffer (to be freed, *size bytes) and the value's length.
char *read_value(const VZ_REG &r, void *key, const char *name, WMPOOL *pool, int32_t *size, int32_t *vlen) {
  *size = 0;
  *vlen = 0;
  if (r.query(key, size) != 0 || *size <= 0 || !pool) return nullptr;
  char *buf = (char *)vmalloc_handler(pool, (uint32_t)*size, WM_ZERO);
  if (!buf) return nullptr;
  if (r.read(key, name, (int32_t)strlen(name), buf, *size, vlen) != 0) {
    vmfree_handler(pool, buf, (uint32_t)*size, 0);
    return nullptr;
  }
  if (*vlen > *size || *vlen < 0) *vlen = *size;
  return buf;
}

int hexdigit(uint8_t c) {
  c = vz_uptable()[c];
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

extern "C" wrcode wztxlreg(WTREB *env) {
  WZTXGCB *b = vztx_gcb();
  VZ_REG r = {(wztx_regopen_fn)(uintptr_t)vztx_pvslot(WZTX_PV_REGOPEN),
              (wztx_regquery_fn)(uintptr_t)vztx_pvslot(WZTX_PV_REGQUERY),
              (wztx_regread_fn)(uintptr_t)vztx_pvslot(WZTX_PV_REGREAD),
              (wztx_regclose_fn)(uintptr_t)vztx_pvslot(WZTX_PV_REGCLOSE)};
  if (!b || !r.open || !r.query || !r.read || !r.close) return 0;
  WMPOOL *pool = vztx_pool(env);
  int32_t family = b->hostfamily;
  bool ebcdic = family >= 1 && family <= 3;
  void *key = nullptr;
  int32_t size = 0, vlen = 0;
  if (ebcdic) {
    static const char k_encode[] = "CORE\\LSW\\ENCODE";
    if (r.open(k_encode, (int32_t)sizeof k_encode - 1, &key) != 0) return 0;
    char *v = read_value(r, key, "Euro", pool, &size, &vlen);
    if (!v) {
      r.close(key);
      return 0;
    }
    int32_t value = 0, n = 0;
    for (; n < vlen && v[n] != ' ' && v[n] != 0; n++) {
      int d = hexdigit((uint8_t)v[n]);
      if (d < 0) break;
      value = value * 16 + d;
    }
    bool all = n > 0;
    for (int32_t i = n; i < vlen; i++)
      if (v[i] != ' ' && v[i] != 0) all = false;
    if (all) b->euro = (char)value;
    vmfree_handler(pool, v, (uint32_t)size, 0);
    r.close(key);
  }
  static const char k_init[] = "CORE\\LSW\\INIT";
  if (r.open(k_init, (int32_t)sizeof k_init - 1, &key) != 0) return 0;
  char *v = read_value(r, key, "Eoption", pool, &size, &vlen);
  if (!v) {
    r.close(key);
    return 0;
  }
  if (vlen > 0 && v[0] == 'o') {
    b->compatind = 0;
    if (b->hostfamily == 1 || b->hostfamily == 2) b->hostfamily = 3;
  } else {
    b->compatind = 1;
  }
  vmfree_handler(pool, v, (uint32_t)size, 0);
  if (ebcdic) {
    char *t = read_value(r, key, "Tranopt", pool, &size, &vlen);
    if (t && size >= 2) {
      int32_t i = t[0] == '(' ? 1 : 0, e = i;
      while (e < vlen && t[e] != ',') e++;
      if (e == vlen)
        while (e > i && (t[e - 1] == ' ' || t[e - 1] == 0)) e--;
      memset(b->tranopt, ' ', 8);
      for (int32_t k = 0; k < 8 && i + k < e; k++) b->tranopt[k] = (char)vz_uptable()[(uint8_t)t[i + k]];
    }
    if (t) vmfree_handler(pool, t, (uint32_t)size, 0);
  }
  r.close(key);
  return 0;
}
