// wztxssl: sets the session locale: its number, the kernel's locale object
// (of the locale's kernel name, else "en_US"), host family 8, and from the
// locale's record the date order and unit; DFLANG and PAPERSIZE take the
// record's language and paper size while they hold their compiled default
// or an internal value. A locale the tables do not know keeps the rest.
#include "vztx.h"
#include "options.h"

namespace {
zn_object *locale_object(int32_t n) {
  zn_handle *zn = vztx_zn();
  if (!zn || !zn->ops || !zn->ops->locale_create) return nullptr;
  const zn_char32 *name = nullptr;
  int32_t len = 0;
  zn_object *o = nullptr;
  if (znzlQELLCIDToZN(n, &name, &len) == 0) o = zn->ops->locale_create(zn, name, len);
  if (!o) {
    static const zn_char32 en_us[5] = {'e', 'n', '_', 'U', 'S'};
    o = zn->ops->locale_create(zn, en_us, 5);
  }
  return o;
}

void set_default(const char *option, const char *value, int32_t vlen, WTREB *env) {
  char buf[300];
  char *p = buf;
  int32_t len = (int32_t)sizeof buf - 1;
  word source = 0;
  int32_t olen = (int32_t)strlen(option);
  if (wyrcgef(option, olen, 0, 0, 0, &p, &len, &source, env) & 0x80000000u) return;  // a warning still reads
  source &= WYR_SMASK;
  if (source != WYR_SDEFAULT && source != WYR_SINTERNAL) return;
  while (vlen > 0 && (value[vlen - 1] == ' ' || value[vlen - 1] == 0)) vlen--;
  wyrcset(option, olen, 0, 0, WYR_INTERNAL, value, vlen, env);
}
}  // namespace

extern "C" wrcode wztxssl(WTREB *env, int32_t locale) {
  WZTXGCB *b = vztx_gcb();
  if (!b) return 0;
  b->locale = locale;
  vztx_release_obj(b->localeobj);
  b->localeobj = locale_object(locale);
  b->hostfamily = WZTX_HOSTFAMILY;
  const WZTX_LOC *r = vztxlrec(b->loc2encode, locale);
  if (!r) return 0;
  memcpy(b->dateorder, r->dateorder, 3);
  memcpy(b->unit, r->unit, 2);
  if (!env) env = vztxcenv();
  if (!yr_gcb()) return 0;
  set_default("DFLANG", r->language.t, r->language.len, env);
  set_default("PAPERSIZE", r->paper, r->paperlen, env);
  return 0;
}
