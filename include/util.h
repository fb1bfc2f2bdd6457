// Utilities and national-language support: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ======================================================================
// Length-counted strings
//
// Text is a pointer and a signed 32-bit byte length; it has no terminator
// unless a routine says so. wzst* routines work on blank-padded strings,
// wzb* routines on byte fields with an explicit pad or fill byte.
//
// Comparison result: 0 when equal, else the 1-based position of the first
// difference, positive when the first operand is greater there, negative
// when the second is. A shorter operand counts as padded.
//
// Negative target length: -(r+1) means room for r bytes of text followed by
// a terminating zero byte instead of blank padding (wzstmov, wzstcat).
// ======================================================================

// Moves, fills and concatenation.
QEL_EXTERN_C int32_t wzstmov(const char *src, int32_t srclen, char *tgt, int32_t tgtlen);
QEL_EXTERN_C void vzmp(const char *src, int32_t srclen, char *tgt, int32_t tgtlen);
// wzstcat(target, target length, separator, n, then n pairs (const char *, int32_t)).
QEL_EXTERN_C int32_t wzstcat(char *tgt, int32_t tgtlen, int32_t sep, int32_t n, ...);
// wzbcat(target, room, separator, n, then n pairs (const void *, int32_t)).
QEL_EXTERN_C int32_t wzbcat(void *tgt, int32_t room, int32_t sep, int32_t n, ...);
QEL_EXTERN_C void wzbmdi(const void *src, void *tgt, int32_t n);
QEL_EXTERN_C void wzbzeri(void *p, int32_t n);
QEL_EXTERN_C void vzfdl(double value, double *p, int32_t n);
QEL_EXTERN_C void vvzstrv(void *p, int32_t n);
QEL_EXTERN_C int32_t vzbytrv(void *p, int32_t n);

// Comparisons.
QEL_EXTERN_C int32_t wzstcom(const char *p1, int32_t l1, const char *p2, int32_t l2);
QEL_EXTERN_C int32_t wzbcomp(const void *p1, int32_t l1, const void *p2, int32_t l2, int32_t pad);
QEL_EXTERN_C int32_t wzstcmn(const char *p1, int32_t l1, const char *p2, int32_t l2, word w5);
QEL_EXTERN_C int32_t wzsteqn(const char *p1, int32_t l1, const char *p2, int32_t l2);
QEL_EXTERN_C int32_t wzbcup(const void *p1, const void *p2, int32_t n);
QEL_EXTERN_C int32_t vzatl(int32_t c, const void *p, int32_t n);

// Searches: the 0-based index found, or -1.
QEL_EXTERN_C int32_t wzstpos(const char *p, int32_t len, int32_t c);
QEL_EXTERN_C int32_t wzbpos(const void *p, int32_t len, int32_t c);
QEL_EXTERN_C int32_t wzstnot(const char *p, int32_t len, int32_t c);
QEL_EXTERN_C int32_t vzsetl(const char *p, int32_t len, int32_t c);
QEL_EXTERN_C int32_t vzsntl(const char *p, int32_t len, int32_t c);
QEL_EXTERN_C int32_t wzstcsp(const char *p, int32_t len, const char *set, int32_t setlen);
QEL_EXTERN_C int32_t wzstndx(const char *p, int32_t len, const char *sub, int32_t sublen);

// Lengths, stripping and editing.
QEL_EXTERN_C int32_t wzstlen(const char *p);
QEL_EXTERN_C int32_t wzblen(const void *p);
QEL_EXTERN_C int32_t wzstrip(const char *p, int32_t len);
QEL_EXTERN_C int32_t wzbstrp(const void *p, int32_t len, int32_t b);
QEL_EXTERN_C void wzstrnc(char *p, int32_t len, int32_t newb, int32_t oldb);
QEL_EXTERN_C void vzttl(char *p, int32_t len, int32_t newb, int32_t oldb);
QEL_EXTERN_C int32_t wzstdel(char *s, int32_t slen, const char *set, int32_t setlen);
// Justification codes 'L', 'R', 'C' (either case); outlen and outstart may be null.
QEL_EXTERN_C void wzstjls(char *p, int32_t w, int32_t code, int32_t *outlen, int32_t *outstart);
QEL_EXTERN_C int32_t wzstrpq(char *p, int32_t n);
QEL_EXTERN_C int32_t max(int32_t a, int32_t b);
QEL_EXTERN_C int32_t min(int32_t a, int32_t b);

// ======================================================================
// Character classes and case
//
// Five 256-byte session tables: to-transport, from-transport, upper case,
// lower case, character class. GCB words 6, 7 and 8 point at the upper-case,
// lower-case and class tables.
// ======================================================================
enum : uint8_t {
  VZC_UPPER = 0x01, VZC_LOWER = 0x02, VZC_DIGIT = 0x04, VZC_SPACE = 0x08,
  VZC_PUNCT = 0x10, VZC_BLANK = 0x20, VZC_CNTRL = 0x40, VZC_XDIGIT = 0x80,
};
// The five tables in the order the utilities block points at them.
enum : int { VZT_TOTRANS = 0, VZT_FROMTRANS = 1, VZT_UPPER = 2, VZT_LOWER = 3, VZT_CLASS = 4, VZT_COUNT = 5 };
struct VZ_TABLES { uint8_t t[VZT_COUNT][256]; };
static_assert(sizeof(VZ_TABLES) == 1280);

// Defaults of the session tables: ISO 8859-1 ("lat1").
QEL_EXTERN_C const uint8_t vz_convert_transport[256];
QEL_EXTERN_C const uint8_t vz_restore_transport[256];
QEL_EXTERN_C const uint8_t vz_upshift[256];
QEL_EXTERN_C const uint8_t vz_downshift[256];
QEL_EXTERN_C const uint8_t vz_u_ctype[256];
// Upper-casing of the ASCII prefix in a multi-byte session; 0 marks a byte
// that is not ASCII.
QEL_EXTERN_C const uint8_t uptab[256];

// The utilities block "VZ_GCB  " (GCB word 27).
struct VZ_GCB {
  char eye[8];               // 0-1: "VZ_GCB  "
  int32_t tzoff;             // 2: time-zone offset in seconds
  word tables[VZT_COUNT];    // 3-7: the five session tables
  char specmiss[32];         // 8-15: special-missing characters, zero-terminated
  word hostinfo[24];         // 16-39: host-information block
  char pid[32], user[32], machine2[32], machine[32], sysname[32], release[32];  // 40-87
  char nodename[16], version[16];  // 88-95
};
static_assert(offsetof(VZ_GCB, tables) == 3 * 4 && offsetof(VZ_GCB, specmiss) == 8 * 4 &&
              offsetof(VZ_GCB, hostinfo) == 16 * 4 && offsetof(VZ_GCB, pid) == 40 * 4 &&
              offsetof(VZ_GCB, nodename) == 88 * 4);
static_assert(sizeof(VZ_GCB) == 96 * 4);
#define VZ_GCB_EYE "VZ_GCB  "

// Copies the five default tables into the given table area, points GCB
// words 6, 7 and 8 at its upper-case, lower-case and class tables and, when
// the utilities block exists (GCB word 27), its five table pointers at the
// five tables. Called by the utilities' early set-up.
QEL_EXTERN_C void vzsetab(VZ_TABLES *area);

QEL_EXTERN_C void wzstrup(char *p, int32_t len);                                 // wtbl 331
QEL_EXTERN_C void wzstrlo(char *p, int32_t len);                                 // wtbl 330
// kind 0 to-transport, 1 from-transport, 2 upper, 3 lower, 4 class; any
// other kind gives WZENONUM (0x8000200A) and leaves the target alone.
QEL_EXTERN_C wrcode wztxxlt(int32_t kind, const void *src, void *tgt, int32_t len);
QEL_EXTERN_C wrcode wzctchr(const void *src, int32_t len, void *tgt);            // wtbl 284
QEL_EXTERN_C wrcode wzrtchr(const void *src, int32_t len, void *tgt);            // wtbl 322
QEL_EXTERN_C int32_t wztxc2b(int32_t n, int32_t encoding);
QEL_EXTERN_C wrcode wztxdotr(void);                                              // wtbl 402
QEL_EXTERN_C wrcode wztxdods(void);                                              // wtbl 405

// The largest byte count of n characters for an encoding described by its
// width class (3 stateful), its maximum bytes per character and the length
// of its shift sequences.
QEL_EXTERN_C int32_t vztxc2bn(int32_t n, int32_t widthclass, int32_t maxbytes, int32_t shiftlen);

// Case tables of the session, as the routines find them.
// Before the tables are set up the ISO 8859-1 defaults serve.
static inline const uint8_t *vz_gcbtable(int n, const uint8_t *dflt) {
  const uint8_t *t = v_global_gcb_anchor ? gcb_ptr<const uint8_t>(n) : nullptr;
  return t ? t : dflt;
}
static inline const uint8_t *vz_uptable() { return vz_gcbtable(GCB_UPCASE, vz_upshift); }
static inline const uint8_t *vz_lowtable() { return vz_gcbtable(GCB_LOWCASE, vz_downshift); }
static inline const uint8_t *vz_classtable() { return vz_gcbtable(GCB_CLASS, vz_u_ctype); }

// Multi-byte session: the string-services block (extension anchor 3 of
// GCB word 13) exists and its DBCS type byte (its first byte) is non-zero.
QEL_EXTERN_C int32_t vzdbcs(void);

// ======================================================================
// Integer text conversions
// ======================================================================
enum : uint32_t {
  WZENONUM = 0x8000200Au,  // no digits
  WZENROOM = 0x8000200Du,  // the text does not fit into the field
  WZENSIGN = 0x8000200Eu,  // a sign where none is allowed, or a sign without digits
  WZEOFLOW = 0x8000200Fu,  // the number is too large for the result type
};
// The system's own digit set: minus sign, overflow fill, digits 0 to 9 (byte 0 unused).
#define VZ_DIGITSET " -*0123456789"

QEL_EXTERN_C int32_t wzcichr(int32_t value, char *out);
QEL_EXTERN_C int32_t vzcuchr(uint32_t value, char *out);
QEL_EXTERN_C int32_t vzculchr(uint32_t value, char *out);
QEL_EXTERN_C int32_t vvzitos(uint32_t value, char *out);
QEL_EXTERN_C wrcode wzclchr(int32_t value, char *out, int32_t w);
QEL_EXTERN_C wrcode wzcmchr(int64_t value, char *out, int32_t w);
QEL_EXTERN_C wrcode wzbltob(int32_t value, char *out, int32_t *len, const char *digits);
QEL_EXTERN_C wrcode wzrlchr(const char *text, int32_t len, int32_t signok, int32_t *used,
                            int32_t *value);                                    // wtbl 320
QEL_EXTERN_C wrcode wzrmchr(const char *text, int32_t len, int32_t signok, int32_t *used,
                            int64_t *value);                                    // wtbl 338
QEL_EXTERN_C int32_t vvzstol(const char *text);
// Host processes: the descriptor waits of the task with creation sequence seq end.
QEL_EXTERN_C int hzclnwt(word seq);
