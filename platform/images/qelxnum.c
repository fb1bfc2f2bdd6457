/* The number statements of QELXKERN: informats (inf), the foreign forms of
   a double or an integer (cv) and their readers (rv). Every value is
   handled as its 64 bits, so missing values (NaNs) never reach the
   floating-point unit's comparisons. */
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include "image.h"
#include "qelxnum.h"

/* Supervisor vector slots of the number services. */
enum {
  S_WZCEDBL = 280, S_WZCFTRC = 281, S_WZCIDBL = 282, S_WZCSDBL = 283, S_WZCTDBL = 285,
  S_WZCTINT = 286, S_WZCTINU = 287, S_WZCVDBL = 288, S_WZIFMCH = 302, S_WZIFMHC = 303,
  S_WZIFMIB = 304, S_WZIFMN = 305, S_WZIFMPB = 306, S_WZIFMPD = 307, S_WZIFMRB = 308,
  S_WZIFMZD = 309, S_WZIFMZV = 310, S_WZREDBL = 317, S_WZRFTRC = 318, S_WZRIDBL = 319,
  S_WZRSDBL = 321, S_WZRTDBL = 323, S_WZRTINT = 324, S_WZRTINU = 325, S_WZRVDBL = 326,
};

/* The conversion block of the informats. */
struct conv { int32_t w, d; const void *src; int32_t srclen; void *tgt; int32_t room, written; };

typedef int32_t (*conv_fn)(struct conv *);
/* The plain shape of a writer: value, target, width, with a return code back. IEEE needs a flags
   argument as well and casts its slot separately. */
typedef int32_t (*put_fn)(double, void *, int32_t);
/* This shape has no room for a return code, so a form read through it is logged with code 0. */
typedef double (*get_fn)(const void *, int32_t);

static uint64_t bits_of(double v) { uint64_t b; memcpy(&b, &v, 8); return b; }

/* Hexadecimal text to bytes; the count, or -1 for bad text or too much. */
static int unhex(const char *s, unsigned char *out, int room) {
  int n = 0;
  while (*s && !isspace((unsigned char)*s)) {
    /* An odd digit count fails here, because the terminator in s[1] is not a hex digit. The room
       check comes into play only while more text remains, so exactly room bytes still pass. */
    if (!isxdigit((unsigned char)s[0]) || !isxdigit((unsigned char)s[1]) || n == room) return -1;
    char two[3] = {s[0], s[1], 0};
    out[n++] = (unsigned char)strtoul(two, NULL, 16);
    s += 2;
  }
  return n;
}

/* A value: a number, or ".", "._", ".A" to ".Z" for a missing value. */
static int value_bits(const char *s, uint64_t *b) {
  static const char codes[] = " _.ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  /* Text such as ".5" fails this test and is read as a number below. */
  if (s[0] == '.' && (s[1] == 0 || (s[2] == 0 && (s[1] == '_' || isupper((unsigned char)s[1]))))) {
    /* The position in codes is the missing value's code, stored complemented in the third byte:
       "." is 2, giving 0xFE and FFFFFE0000000000; ".A" is 3, giving FFFFFD0000000000. */
    int code = s[1] == 0 ? 2 : (int)(strchr(codes, s[1]) - codes);
    *b = 0xFFFF000000000000ull | ((uint64_t)((256 - code) & 0xFF) << 40);
    return 0;
  }
  /* The library reader may overflow to infinity: it runs with the
     floating-point exceptions masked, and their flags are cleared after. */
  uint16_t cw, masked;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw) : : "memory");
  /* The low six bits of the x87 control word are the exception masks; precision and rounding stay
     as they were. */
  masked = (uint16_t)(cw | 0x3F);
  __asm__ __volatile__("fldcw %0" : : "m"(masked) : "memory");
  char *end;
  /* The volatile store makes the narrowing to 64 bits, which can itself overflow, happen while the
     exceptions are still masked. */
  volatile double v = strtod(s, &end);
  *b = bits_of(v);
  /* The flags must go before the old control word returns: a flag still set when its exception is
     unmasked would trap at the next floating-point instruction. */
  __asm__ __volatile__("fnclex\n\tfldcw %0" : : "m"(cw) : "memory");
  /* Empty text or trailing characters are refused; *b has been written by then, so callers must
     test the return first. */
  if (end == s || *end) return -1;
  return 0;
}

static double as_double(uint64_t b) { double v; memcpy(&v, &b, 8); return v; }

static void hexline(const char *tag, int32_t rc, const unsigned char *p, int n) {
  char hex[80];
  /* Each call writes two digits and a terminator that the next pair overwrites. The limit of 32
     bytes needs 65 characters of hex. */
  for (int i = 0; i < n && i < 32; i++) snprintf(hex + 2 * i, 3, "%02X", p[i]);
  hex[2 * (n < 32 ? n : 32)] = 0;
  logf_line("%s: %08X %s", tag, (unsigned)rc, hex);
}

/* inf NAME W D DATA */
static void stmt_inf(char *rest) {
  char name[8] = "";
  int w = 0, d = 0, used = 0;
  /* The %n is not counted in sscanf's result, so 3 means name, W and D were all read; used then
     points at the first nonblank of the data. */
  if (sscanf(rest, "%7s %d %d %n", name, &w, &d, &used) < 3) {
    logf_line("inf: bad statement: %s", rest);
    return;
  }
  const char *data = rest + used;
  static const struct { const char *name; int slot; } forms[] = {
      {"N", S_WZIFMN}, {"PD", S_WZIFMPD}, {"ZD", S_WZIFMZD}, {"ZDV", S_WZIFMZV},
      {"IB", S_WZIFMIB}, {"PIB", S_WZIFMPB}, {"RB", S_WZIFMRB}, {"HEX", 0}};
  /* -1 means not found, while 0 marks HEX, whose service takes separate arguments instead of a
     conversion block. */
  int slot = -1;
  for (unsigned i = 0; i < sizeof forms / sizeof forms[0]; i++)
    if (strcmp(name, forms[i].name) == 0) slot = forms[i].slot;
  if (slot < 0) {
    logf_line("inf: unknown informat: %s", name);
    return;
  }
  uint64_t result = 0;
  int32_t rc;
  int32_t len = (int32_t)strlen(data);
  if (slot == 0) {
    /* The width is cut to the text's length so that the service is not told to read beyond the
       data. */
    rc = QI_SVC(int32_t (*)(const char *, int32_t, int32_t, int32_t, void *), S_WZIFMHC)(
        data, w < len ? w : len, 8, 0, &result);
  } else {
    unsigned char field[256];
    const void *src = data;
    /* N reads the characters themselves. The other block informats take binary fields written in
       hex: "inf PD 3 0 12345C" passes the three bytes 12 34 5C, and len becomes 3. */
    if (slot != S_WZIFMN) {
      len = unhex(data, field, (int)sizeof field);
      if (len < 0) {
        logf_line("inf: bad data: %s", data);
        return;
      }
      src = field;
    }
    struct conv cb = {w, d, src, len, &result, 0, 0};
    rc = QI_SVC(conv_fn, slot)(&cb);
  }
  logf_line("inf: %08X %016llX", (unsigned)rc, (unsigned long long)result);
}

/* cv FORM W FLAGS VALUE and rv FORM W FLAGS HEX */
static void stmt_cv_rv(int write, char *rest) {
  const char *tag = write ? "cv" : "rv";
  char form[8] = "", arg[128] = "";
  int w = 0, flags = 0;
  /* W is held to 1 to 8 because f has eight bytes. FLAGS must be present for every form, though
     only IEEE passes it on. */
  if (sscanf(rest, "%7s %d %d %127s", form, &w, &flags, arg) < 4 || w < 1 || w > 8) {
    logf_line("%s: bad statement: %s", tag, rest);
    return;
  }
  static const struct { const char *name; int put, get; } forms[] = {
      {"IEEE", S_WZCEDBL, S_WZREDBL}, {"TRC", S_WZCFTRC, S_WZRFTRC}, {"IBM", S_WZCIDBL, S_WZRIDBL},
      {"XPT", S_WZCTDBL, S_WZRTDBL}, {"VAX", S_WZCVDBL, S_WZRVDBL}, {"SORT", S_WZCSDBL, S_WZRSDBL},
      {"INT", S_WZCTINT, S_WZRTINT}, {"UINT", S_WZCTINU, S_WZRTINU}};
  int k = -1;
  for (unsigned i = 0; i < sizeof forms / sizeof forms[0]; i++)
    if (strcmp(form, forms[i].name) == 0) k = (int)i;
  if (k < 0) {
    logf_line("%s: unknown form: %s", tag, form);
    return;
  }
  unsigned char f[8] = {0};
  int32_t rc = 0;
  if (write) {
    if (forms[k].put == S_WZCTINT || forms[k].put == S_WZCTINU) {
      char *end;
      long long v = strtoll(arg, &end, 0);
      if (*end) {
        logf_line("cv: bad value: %s", arg);
        return;
      }
      /* The cast keeps the low 32 bits, so -1 is handed over as FFFFFFFF for both INT and UINT. */
      rc = QI_SVC(int32_t (*)(uint32_t, void *, int32_t), forms[k].put)((uint32_t)v, f, w);
      hexline(tag, rc, f, w);
      return;
    }
    uint64_t b;
    if (value_bits(arg, &b)) {
      logf_line("cv: bad value: %s", arg);
      return;
    }
    double v = as_double(b);
    if (forms[k].put == S_WZCEDBL) {
      rc = QI_SVC(int32_t (*)(double, void *, int32_t, int32_t), S_WZCEDBL)(v, f, w, flags);
    } else if (forms[k].put == S_WZCSDBL) {
      /* SORT takes two steps: the TRC writer fills f, then the sort service rewrites those bytes
         in place, and only if the first step succeeded. */
      rc = QI_SVC(put_fn, S_WZCFTRC)(v, f, w);
      if (rc == 0) rc = QI_SVC(int32_t (*)(void *, int32_t), S_WZCSDBL)(f, w);
    } else {
      rc = QI_SVC(put_fn, forms[k].put)(v, f, w);
    }
    hexline(tag, rc, f, w);
    return;
  }
  /* The byte count must equal W exactly; unhex's -1 is caught here too, since W is at least 1. */
  if (unhex(arg, f, 8) != w) {
    logf_line("rv: bad data: %s", arg);
    return;
  }
  if (forms[k].get == S_WZRTINT || forms[k].get == S_WZRTINU) {
    /* The integer readers return the value itself and no code, so the logged code is a constant
       zero. */
    int32_t v = QI_SVC(int32_t (*)(const void *, int32_t), forms[k].get)(f, w);
    if (forms[k].get == S_WZRTINT) logf_line("rv: 00000000 %ld", (long)v);
    else logf_line("rv: 00000000 %lu", (unsigned long)(uint32_t)v);
    return;
  }
  double r = 0;
  if (forms[k].get == S_WZREDBL) {
    r = QI_SVC(double (*)(const void *, int32_t, int32_t), S_WZREDBL)(f, w, flags);
  } else if (forms[k].get == S_WZRFTRC || forms[k].get == S_WZRSDBL) {
    /* The reverse of the write order: the sort form is undone in place before the TRC reader sees
       it. If that fails, r stays 0 and is logged beside the code. */
    if (forms[k].get == S_WZRSDBL) rc = QI_SVC(int32_t (*)(void *, int32_t), S_WZRSDBL)(f, w);
    if (rc == 0) rc = QI_SVC(int32_t (*)(const void *, int32_t, double *), S_WZRFTRC)(f, w, &r);
  } else {
    r = QI_SVC(get_fn, forms[k].get)(f, w);
  }
  logf_line("rv: %08X %016llX", (unsigned)rc, (unsigned long long)bits_of(r));
}

/* A malformed statement still answers 1, since the verb was recognised; its error appears only in
   the log. */
int qx_num_statement(const char *verb, char *rest) {
  if (strcmp(verb, "inf") == 0) stmt_inf(rest);
  else if (strcmp(verb, "cv") == 0) stmt_cv_rv(1, rest);
  else if (strcmp(verb, "rv") == 0) stmt_cv_rv(0, rest);
  else return 0;
  return 1;
}
