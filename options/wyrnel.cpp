// wyrnel: resolves the encoding, locale and DBCS options after every source
// of the configuration: the compatibility flags, the session encoding
// (ENCODING, else a single-byte locale's encoding, then what the DBCS
// options imply), the session locale (LOCALE, or the DBCS language when
// LOCALE was never validated), the kernel's converters and locale object,
// "ZNNLS.PLX_SESSION_CEI" in the kernel configuration, and the kernel's own
// status journal: a warning when the given encoding does not suit the
// locale, and the locale itself. Answers 0.
#include "wyrnls.h"

namespace {
// The kernel's status of a session encoding that does not suit the locale;
// its inserts: the encoding's kernel name and the locale's kernel name twice.
constexpr uint32_t ZN_LOCALE_MISMATCH = 0x803FE81Cu;
constexpr int ZN_SEV_WARNING = 3;

// Writes the mismatch status to the status journal the kernel library keeps
// (handle word 5). The library exists from process start, so the status is
// written at once; a journal that refuses it is ignored, as are the
// kernel's other refusals during resolution.
void locale_mismatch(const WZTXGCB *b, int32_t session, int32_t locale) {
  zn_handle *zn = vztx_zn();
  zn_journal *j = zn ? (zn_journal *)zn->context : nullptr;
  const zn_char32 *lname = nullptr;
  int32_t llen = 0;
  if (!j || !j->method[ZN_JNL_STS2JNL - 2] || znzlQELLCIDToZN(locale, &lname, &llen) != 0) return;
  const WZTX_EINFO *r = vztxerow(b->einfo, session);
  if (!r) return;
  // The encoding's name as the kernel knows it; a row without one gives
  // its long name.
  const auto &t = r->kernelname.len > 0 ? r->kernelname.t : r->longname.t;
  int32_t tl = r->kernelname.len > 0 ? r->kernelname.len : r->longname.len;
  zn_char32 ename[48];
  int32_t en = 0;
  for (; en < tl && en < 47 && (unsigned char)t[en] != ' ' && t[en]; en++) ename[en] = (unsigned char)t[en];
  ename[en] = 0;
  word args[6] = {qw(ename), (word)en, qw(lname), (word)llen, qw(lname), (word)llen};
  j->method[ZN_JNL_STS2JNL - 2](j, ZN_SEV_WARNING, (int)ZN_LOCALE_MISMATCH, (const word *)args);
}

void set_locale(const char *name, int32_t *locale) {
  wyr_settext("LOCALE", name, WYR_INTERNAL, nullptr);
  *locale = getLocaleID(name, (int32_t)strlen(name));
}
}  // namespace

extern "C" wrcode wyrnel(void) {
  WZTXGCB *b = vztx_gcb();
  if (!b || b->cachesize != WZTX_CACHESIZE) return 0;
  void *task = v_global_gcb_anchor ? gcb_ptr<void>(GCB_WTSELF) : nullptr;
  WTREB *env = vztxcenv();
  char loc[64], enc[64];
  word lsrc = 0, esrc = 0;
  int32_t llen = wyr_text("LOCALE", loc, sizeof loc, &lsrc, nullptr);
  int32_t elen = wyr_text("ENCODING", enc, sizeof enc, &esrc, nullptr);
  double cm = 0;
  if (wyrnget("NLSCOMPATMODE", 13, 0, 0, 0, &cm, nullptr) == 0) {
    b->compat = cm != 0;
    b->compatind = cm != 0;
  }
  int32_t session = b->session;
  bool given = false;
  if (esrc != WYR_SDEFAULT) {
    given = true;
    if (elen > 0) {
      for (int32_t i = 0; i < elen; i++)
        if (enc[i] >= 'a' && enc[i] <= 'z') enc[i] = (char)(enc[i] - 32);
      int32_t e = wyr_same(enc, elen, "ASCIIANY") ? WZTX_ASCII : wyr_same(enc, elen, "UTF8") ? WZTX_UTF8
                                                                                          : wyr_encoding_of(enc, elen);
      if (e > 0) session = e;
    }
    wztxsss(env, session);
  }
  int32_t locale = -1, locenc = 0;
  if (lsrc != WYR_SDEFAULT) {
    locale = wyrlocale(loc, llen);
    wztxssl(env, locale);
    locenc = wyrGetLocCei(locale, b->hostfamily);
    const WZTX_EINFO *r = vztxerow(b->einfo, locenc);
    if (!given && r && locenc > 0 && r->widthclass == WZTX_SBCS) {
      session = locenc;
      wztxsss(env, session);
      given = true;
      const WZTX_EINFO *s = vztxerow(b->einfo, b->session);
      if (s) wyrcset("ENCODING", 8, 0, 0, WYR_INTERNAL, s->longname.t, s->longname.len, nullptr);
    }
    if (vztx_loaded(4)) wzsxrlc();
  } else {
    zn_handle *zn = vztx_zn();
    const zn_char32 *name = nullptr;
    int32_t nl = 0;
    if (zn && zn->ops && zn->ops->locale_create && znzlQELLCIDToZN(b->locale, &name, &nl) == 0) {
      zn_object *o = zn->ops->locale_create(zn, name, nl);
      if (o) {
        vztx_release_obj(b->localeobj);
        b->localeobj = o;
      }
    }
  }
  int32_t d = wyrdbcs(task, given, session);
  if (d != session) {
    session = d;
    wztxsss(env, session);
    given = true;
  }
  double dbcs = 0;
  wyrnget("DBCS", 4, 0, 0, 0, &dbcs, nullptr);
  char lang[64];
  int32_t lglen = wyr_text("DBCSLANG", lang, sizeof lang, nullptr, nullptr);
  if (!(b->optflags & 2)) {
    // TCHINESE, the alias of TAIWANESE, is told by its name before the
    // lengths (it has the length of JAPANESE).
    if (wyr_same(lang, lglen, "TCHINESE")) set_locale("CHINESE_TAIWAN", &locale);
    else if (lglen == 6) set_locale("KOREAN_KOREA", &locale);
    else if (lglen == 8) set_locale("JAPANESE_JAPAN", &locale);
    else if (lglen == 9) set_locale("CHINESE_TAIWAN", &locale);
    else if (lglen == 7) {
      for (int32_t i = 0; i < 7; i++)
        if (lang[i] >= 'a' && lang[i] <= 'z') lang[i] = (char)(lang[i] - 32);
      if (wyr_same(lang, 7, "CHINESE")) set_locale("CHINESE_CHINA", &locale);
    }
  }
  zn_handle *zn = vztx_zn();
  if (!given && zn && zn->ops && zn->ops->converter_create) {
    for (zn_converter *&c : b->conv) vztx_release_obj(c);
    b->conv[0] = zn->ops->converter_create(zn, session, WZTX_UTF32LE);
    b->conv[1] = zn->ops->converter_create(zn, WZTX_UTF32LE, session);
    b->conv[2] = zn->ops->converter_create(zn, session, WZTX_UTF8);
    b->conv[3] = zn->ops->converter_create(zn, WZTX_UTF8, session);
  }
  if (zn && zn->ops && zn->ops->config_set) {
    zn_char32 name[32];
    int n = zn_c32(name, 32, "ZNNLS.PLX_SESSION_CEI");
    int32_t v = b->session;
    zn->ops->config_set(zn, name, n, ZN_CFG_INT32, &v, 4);
  }
  if (locale >= 0 && wyrlocmis(b->session, given, locenc, dbcs != 0, locale)) locale_mismatch(b, b->session, locale);
  if (locale >= 0) wyrloc2jnl(locale);
  return 0;
}
