// hz_expand_env: a new zero-terminated copy of a text from the system pool
// with environment references expanded.
//
// A '!' or '$' followed by a name (letters, digits and '_' by the session
// class table) is replaced by the variable's value when the variable is set
// and its value fits into the value area (HZ_VALUE_ROOM bytes); otherwise
// the '!' or '$' and the name stay as written. The name QELROOT is looked up
// upper-cased in whatever case it is written. Every other byte, '?'
// included, is copied as written.
//
// The expansion is built in an output area of HZ_EXPAND_ROOM bytes; a text
// that expands beyond it answers WZ_VARLONG and returns nothing, since the
// values come from outside and a cut path would name another file.
#include "util.h"
#include "memory.h"

namespace {
bool hz_namechar(uint8_t c) {
  return c == '_' || (vz_classtable()[c] & (VZC_UPPER | VZC_LOWER | VZC_DIGIT));
}

bool hz_is_qelroot(const char *n, int32_t l) {
  static const char root[] = "QELROOT";
  if (l != 7) return false;
  const uint8_t *up = vz_uptable();
  for (int32_t i = 0; i < 7; i++)
    if (up[(uint8_t)n[i]] != (uint8_t)root[i]) return false;
  return true;
}

// Appends n bytes to the output area; false when they do not fit.
bool hz_put(char *area, int32_t *o, const char *p, int32_t n) {
  if (n > HZ_EXPAND_ROOM - *o) return false;
  memcpy(area + *o, p, (size_t)n);
  *o += n;
  return true;
}
}  // namespace

extern "C" wrcode hz_expand_env(const char *text, int32_t len, char **out, int32_t *outlen) {
  if (out) *out = nullptr;
  if (outlen) *outlen = 0;
  if (!text || !out || !outlen) return WZEWIDTH;
  if (len < 0) len = (int32_t)strlen(text);
  if (len == 0) return WZEWIDTH;
  WMPOOL *p = v_global_gcb_anchor ? gcb_ptr<WMPOOL>(GCB_SYSPOOL) : nullptr;
  if (!p) return W_ENOMEM;
  char *area = (char *)vmalloc_handler(p, HZ_EXPAND_ROOM, 0);
  if (!area) return W_ENOMEM;

  char value[HZ_VALUE_ROOM];
  int32_t o = 0;
  bool fits = true;
  for (int32_t i = 0; i < len && fits;) {
    char c = text[i];
    int32_t l = 0;
    if (c == '!' || c == '$')
      while (i + 1 + l < len && hz_namechar((uint8_t)text[i + 1 + l])) l++;
    if (l == 0) {
      fits = hz_put(area, &o, &c, 1);
      i++;
      continue;
    }
    const char *name = text + i + 1;
    int32_t vl = 0;
    wrcode rc = hz_is_qelroot(name, l) ? wzosvar("QELROOT", 7, value, sizeof value, &vl)
                                       : wzosvar(name, l, value, sizeof value, &vl);
    if (rc == 0)
      fits = hz_put(area, &o, value, vl);
    else
      fits = hz_put(area, &o, text + i, l + 1);
    i += l + 1;
  }

  wrcode rc = 0;
  word *w = nullptr;
  if (!fits)
    rc = WZ_VARLONG;
  else if (!(w = (word *)vmalloc_handler(p, (uint32_t)o + 1 + 4, 0)))
    rc = W_ENOMEM;
  if (w) {
    // The copy's allocated length sits in the word before it, for the free.
    w[0] = (word)o + 1 + 4;
    char *c = (char *)(w + 1);
    memcpy(c, area, (size_t)o);
    c[o] = 0;
    *out = c;
    *outlen = o;
  }
  vmfree_handler(p, area, HZ_EXPAND_ROOM, 0);
  return rc;
}
