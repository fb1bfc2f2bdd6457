// Internals of the encoding, locale and DBCS options: the DBCS language and
// type tables, the locale aliases, and the routines that connect them.
#pragma once
#include "options.h"
#include "util.h"

struct WYR_DBLANG {
  const char *name, *alias;
  int32_t code;  // language 1-4 in the low four bits, a variant in bits 8-15
};
struct WYR_DBTYPE {
  const char *name, *alias;
  int32_t flags;        // 0x40: EBCDIC kana variants
  int32_t enc[4];       // Japanese, Korean, Chinese, Taiwanese (0: none)
};
enum : int32_t { WYR_NDBLANG = 9, WYR_NDBTYPE = 24, WYR_NALIAS = 37, WYR_NDBCSTYPES = 10 };
extern "C" const WYR_DBLANG db_lang[WYR_NDBLANG];
extern "C" const WYR_DBTYPE db_type[WYR_NDBTYPE];
struct WYR_ALIAS { const char *alias, *locale; };
extern "C" const WYR_ALIAS AliasToLocale[WYR_NALIAS];
extern "C" const char *const dbcstype_vals[WYR_NDBCSTYPES];

extern "C" int32_t getLocaleID(const char *name, int32_t len);
extern "C" int32_t wyrlocale(const char *value, int32_t len);
extern "C" int32_t getdbcsopts(void *task, int32_t *lang, int32_t *type);
extern "C" int32_t getcei(int32_t variant, int32_t lang, int32_t type);
extern "C" int32_t getdbcsvalue(int32_t encoding, int32_t *lang, int32_t *type);
extern "C" void setZNNLS_DBCSLANG(void *task);
extern "C" void wyrloc2jnl(int32_t locale);
// 1 when the given session encoding and the locale's encoding disagree and
// the kernel's status journal is told (resolution of the options), else 0.
extern "C" int32_t wyrlocmis(int32_t session, int32_t given, int32_t locenc, int32_t dbcs, int32_t locale);
extern "C" int32_t wyrceiMatch(int32_t a, int32_t b);
extern "C" int32_t wyrGetLocCei(int32_t locale, int32_t slot);
extern "C" int32_t wyrdbcs(void *task, int32_t given, int32_t encoding);

// A text option's value into buf (room bytes), its length, its source.
static inline int32_t wyr_text(const char *name, char *buf, int32_t room, word *source, void *reb) {
  char *p = buf;
  int32_t len = room - 1;
  word src = 0;
  if (wyrcgef(name, (int32_t)strlen(name), 0, 0, 0, &p, &len, &src, reb) != 0) len = 0;
  if (len < 0) len = 0;
  if (len > room - 1) len = room - 1;
  buf[len] = 0;
  if (source) *source = src & WYR_SMASK;
  return len;
}
// Case-blind equality of a text of known length and a zero-terminated name.
static inline bool wyr_same(const char *t, int32_t len, const char *name) {
  int32_t n = (int32_t)strlen(name);
  if (n != len) return false;
  for (int32_t i = 0; i < n; i++) {
    char a = t[i], b = name[i];
    if (a >= 'a' && a <= 'z') a = (char)(a - 32);
    if (b >= 'a' && b <= 'z') b = (char)(b - 32);
    if (a != b) return false;
  }
  return true;
}
// Sets a text option with a source flag (0 run time, WYR_INTERNAL internal).
static inline void wyr_settext(const char *name, const char *value, word flags, void *reb) {
  wyrcset(name, (int32_t)strlen(name), 0, 0, flags, value, (int32_t)strlen(value), reb);
}
// Case-blind equality of two texts of known lengths.
static inline bool wyr_same2(const char *a, int32_t alen, const char *b, int32_t blen) {
  if (alen != blen) return false;
  for (int32_t i = 0; i < alen; i++) {
    char x = a[i], y = b[i];
    if (x >= 'a' && x <= 'z') x = (char)(x - 32);
    if (y >= 'a' && y <= 'z') y = (char)(y - 32);
    if (x != y) return false;
  }
  return true;
}
// The number of the first encoding (rows 0 to 206) whose long name or label
// equals the text in any case, -1 when none.
static inline int32_t wyr_encoding_of(const char *t, int32_t len) {
  if (len <= 0) return -1;
  const WZTX_EINFO *rows = vztx_einfo();
  for (int32_t e = 0; e < WZTX_MAXSYM; e++) {
    const WZTX_EINFO &r = rows[e];
    if (wyr_same2(t, len, r.longname.t, r.longname.len) || wyr_same2(t, len, r.label.t, r.label.len)) return e;
  }
  return -1;
}
