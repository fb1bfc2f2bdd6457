/* The number, coder, UUID and clock statements of QELXKERN: fmt, huff, uuid
   and clock (README.md). Each calls its services through the supervisor
   vector and writes what came back to the log. Missing values are built
   from their bits: the system runs with the floating-point traps unmasked,
   and no missing value is compared or converted here. */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include "image.h"

enum {
  S_WZDATE = 289, S_WZDTGMT = 290, S_WZDTTME = 291, S_WZFMIB = 294, S_WZFMPD = 296, S_WZFMPIB = 297,
  S_WZFMRB = 298, S_WZFMZD = 299, S_WZHUFFC = 300, S_WZTIME = 332, S_WZUUICR = 336, S_WZUUITS = 337,
};

struct conv { int32_t w, d; const void *src; int32_t srclen; void *tgt; int32_t room, written; };

static void hex_of(const unsigned char *b, int n, char *out) {
  static const char h[] = "0123456789ABCDEF";
  for (int i = 0; i < n; i++) out[2 * i] = h[b[i] >> 4], out[2 * i + 1] = h[b[i] & 15];
  out[2 * n] = 0;
}

/* strtod with the floating-point traps masked (x87 and SSE), so that a
   number beyond the range of a double becomes an infinity instead of an
   overflow trap in the task; the exception flags it raised are cleared and
   the masks the system set are put back. */
static double read_number(const char *s, char **end) {
  unsigned short cw, cwm;
  unsigned mx, mxm;
  __asm__ volatile("fnstcw %0" : "=m"(cw));
  __asm__ volatile("stmxcsr %0" : "=m"(mx));
  cwm = (unsigned short)(cw | 0x3F);
  mxm = (mx | 0x1F80u) & ~0x3Fu;
  __asm__ volatile("fldcw %0" : : "m"(cwm));
  __asm__ volatile("ldmxcsr %0" : : "m"(mxm));
  double v = strtod(s, end);
  __asm__ volatile("fnclex" ::: "memory");
  mx &= ~0x3Fu;
  __asm__ volatile("ldmxcsr %0" : : "m"(mx));
  __asm__ volatile("fldcw %0" : : "m"(cw));
  return v;
}

/* A value: a number, or ".", "._", ".A" to ".Z" for the missing values. */
static int parse_value(const char *s, double *v) {
  int code = -1;
  if (s[0] == '.' && s[1] == 0) code = 2;
  else if (s[0] == '.' && s[1] == '_' && s[2] == 0) code = 1;
  else if (s[0] == '.' && isalpha((unsigned char)s[1]) && s[2] == 0) code = 3 + toupper((unsigned char)s[1]) - 'A';
  if (code > 0) {
    uint64_t b = 0xFFFF000000000000ull | (uint64_t)((256 - code) & 0xFF) << 40;
    memcpy(v, &b, 8);
    return 1;
  }
  char *end = NULL;
  *v = read_number(s, &end);
  return end && end != s && *end == 0;
}

static void st_fmt(char *rest) {
  static const struct { const char *name; int slot; } forms[] = {
      {"PD", S_WZFMPD}, {"ZD", S_WZFMZD}, {"IB", S_WZFMIB}, {"PIB", S_WZFMPIB}, {"RB", S_WZFMRB},
  };
  char name[8] = "", value[64] = "";
  int w = 0, d = 0;
  double v = 0;
  int slot = 0;
  if (sscanf(rest, "%7s %d %d %63s", name, &w, &d, value) == 4)
    for (unsigned i = 0; i < sizeof forms / sizeof forms[0]; i++)
      if (strcmp(forms[i].name, name) == 0) slot = forms[i].slot;
  if (!slot || w < 0 || w > 64 || !parse_value(value, &v)) {
    qi_log("fmt: bad statement: %s", rest);
    return;
  }
  unsigned char out[64];
  char hex[129];
  struct conv cb = {w, d, &v, 0, out, w, 0};
  int rc = QI_SVC(int (*)(struct conv *), slot)(&cb);
  hex_of(out, cb.written > 0 && cb.written <= 64 ? cb.written : 0, hex);
  qi_log("fmt: %08X %s", (unsigned)rc, hex);
}

static void st_huff(const char *text) {
  int32_t n = (int32_t)strlen(text), len = 0;
  unsigned char out[2048];
  char hex[4097];
  if (n > 1024) n = 1024;
  int rc = QI_SVC(int (*)(const void *, int32_t, void *, int32_t *), S_WZHUFFC)(text, n, out, &len);
  if (rc) {
    qi_log("huff: refused %08X", (unsigned)rc);
    return;
  }
  hex_of(out, len, hex);
  qi_log("huff: %s", hex);
}

static void st_uuid(void) {
  unsigned char u[16];
  char text[37];
  int rc = QI_SVC(int (*)(void *), S_WZUUICR)(u);
  QI_SVC(int (*)(const void *, char *), S_WZUUITS)(u, text);
  text[36] = 0;
  qi_log("uuid: %08X %s", (unsigned)rc, text);
}

static void st_clock(void) {
  double east = 0;
  double gmt = QI_SVC(double (*)(double *), S_WZDTGMT)(&east);
  double local = QI_SVC(double (*)(void), S_WZDTTME)();
  int32_t mo = 0, dy = 0, yr = 0, hh = 0, mi = 0;
  double ss = 0;
  QI_SVC(int (*)(int32_t *, int32_t *, int32_t *), S_WZDATE)(&mo, &dy, &yr);
  QI_SVC(int (*)(int32_t *, int32_t *, double *), S_WZTIME)(&hh, &mi, &ss);
  char line[256];
  snprintf(line, sizeof line, "clock: gmt %.6f east %.0f local %.6f date %04d-%02d-%02d time %02d:%02d:%09.6f",
           gmt, east, local, (int)yr, (int)mo, (int)dy, (int)hh, (int)mi, ss);
  qi_log("%s", line);
}

/* 1 when verb is one of these statements (and it ran), else 0. */
int qx_numbers(const char *verb, char *rest) {
  if (strcmp(verb, "fmt") == 0) st_fmt(rest);
  else if (strcmp(verb, "huff") == 0) st_huff(rest);
  else if (strcmp(verb, "uuid") == 0) st_uuid();
  else if (strcmp(verb, "clock") == 0) st_clock();
  else return 0;
  return 1;
}
