// wyrlocalenotify: LOCALE changed after start-up (the start-up sources are
// resolved by wyrnel): the session locale follows; BIDI set internally
// becomes "LOCALE"; a locale whose encoding does not suit the session
// encoding (not UTF-8, DBCS off, not English, another script group)
// answers 0x6023 with the session encoding's name as insert.
#include "wyrnls.h"
#include "supervisor.h"

inline constexpr wrcode WYWLOCENC = wrcode(0x00006023u);

extern "C" wrcode wyrlocalenotify(WYR_CALLBACK *cb) {
  word s = cb->source & WYR_SMASK;
  if (s == WYR_SDEFAULT || s == WYR_SCONFIG || s == WYR_SCMDLINE || s == WYR_SENVVAR) return 0;
  const char *v = qp<const char>(cb->value);
  int32_t len = v ? (int32_t)cb->vlen : 0;
  int32_t n = wyrlocale(v, len);
  WTREB *env = (WTREB *)cb->reb;
  wztxssl(env, n);
  char bidi[16];
  word bsrc = 0;
  wyr_text("BIDI", bidi, sizeof bidi, &bsrc, cb->reb);
  if (bsrc == WYR_SINTERNAL) wyr_settext("BIDI", "LOCALE", WYR_INTERNAL, cb->reb);
  WZTXGCB *b = vztx_gcb();
  if (!b) return 0;
  int32_t enc = wyrGetLocCei(n, b->hostfamily);
  double dbcs = 0;
  wyrnget("DBCS", 4, 0, 0, 0, &dbcs, cb->reb);
  bool english = n >= 0 && localelist[n].shortname[0] == 'e' && localelist[n].shortname[1] == 'n';
  if (b->session != WZTX_UTF8 && b->session != enc && dbcs == 0 && !english && !wyrceiMatch(b->session, enc)) {
    char name[12];
    int32_t nl = (int32_t)sizeof name;
    if (!vztx_module(WZTX_MOD) || wztxcnm(b->session, 2, name, &nl) != 0) {
      const WZTX_EINFO *r = vztxerow(vztx_einfo(), b->session);
      nl = r ? (r->longname.len < 12 ? r->longname.len : 12) : 0;
      if (r) memcpy(name, r->longname.t, (size_t)nl);
    }
    wrmksub(1, name, nl);
    return WYWLOCENC;
  }
  return 0;
}
