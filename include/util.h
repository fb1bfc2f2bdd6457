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
// The host-information block (24 words), copied whole to images. Texts are
// a pointer and, where the block gives one, a length.
struct VZ_HOSTINFO {
  const char *empty;         // 0: an empty text
  const char *machine;       // 1: the machine
  const char *machine2;      // 2: a second machine text
  const char *sysname;       // 3, 4: the system name
  int32_t sysnamelen;
  const char *osfamily;      // 5, 6: the operating-system family
  int32_t osfamilylen;
  const char *release;       // 7, 8: the release
  int32_t releaselen;
  const char *pid;           // 9, 10: the process id as decimal text
  int32_t pidlen;
  const char *user;          // 11, 12: the user name
  int32_t userlen;
  char relid[16];            // 13-16: the build's release identifier
  char longrelid[20];        // 17-21: the build's long release identifier (18 bytes)
  const char *cmdline;       // 22, 23: the escaped command line
  int32_t cmdlinelen;
};
static_assert(sizeof(VZ_HOSTINFO) == 24 * 4 && offsetof(VZ_HOSTINFO, relid) == 13 * 4 &&
              offsetof(VZ_HOSTINFO, cmdline) == 22 * 4);

struct VZ_GCB {
  char eye[8];               // 0-1: "VZ_GCB  "
  int32_t tzoff;             // 2: time-zone offset in seconds
  const uint8_t *tables[VZT_COUNT];  // 3-7: the five session tables
  char specmiss[32];         // 8-15: special-missing characters, zero-terminated
  VZ_HOSTINFO hostinfo;      // 16-39: host-information block
  char pid[32], user[32], machine2[32], machine[32], sysname[32], release[32];  // 40-87
  char nodename[16], version[16];  // 88-95
};
static_assert(offsetof(VZ_GCB, tables) == 3 * 4 && offsetof(VZ_GCB, specmiss) == 8 * 4 &&
              offsetof(VZ_GCB, hostinfo) == 16 * 4 && offsetof(VZ_GCB, pid) == 40 * 4 &&
              offsetof(VZ_GCB, nodename) == 88 * 4);
static_assert(sizeof(VZ_GCB) == 96 * 4);
#define VZ_GCB_EYE "VZ_GCB  "
// The utilities block, checked: null without a global control block and
// until the utilities' set-up (vzinit) has written its eye-catcher.
static inline VZ_GCB *vz_gcb() {
  return v_global_gcb_anchor ? qel_block<VZ_GCB>(qp<void>(v_global_gcb_anchor[GCB_VZGCB]), VZ_GCB_EYE)
                             : nullptr;
}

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
inline constexpr wrcode WZENONUM = wrcode(0x8000200Au);  // no digits
inline constexpr wrcode WZENROOM = wrcode(0x8000200Du);  // the text does not fit into the field
inline constexpr wrcode WZENSIGN = wrcode(0x8000200Eu);  // a sign where none is allowed, or a sign without digits
inline constexpr wrcode WZEOFLOW = wrcode(0x8000200Fu);  // the number is too large for the result type
inline constexpr wrcode WZEBDSTR = wrcode(0x80002006u);  // invalid data

// ======================================================================
// The host: environment variables, host commands, the utilities' set-up
// ======================================================================
inline constexpr wrcode WZ_VARLONG = wrcode(0x80002011u);   // the value is longer than the buffer
inline constexpr wrcode WZ_VARUNSET = wrcode(0x80002009u);  // the variable is not set
// wzosvar (wtbl 316): the variable's value copied into buf (at most size
// bytes), *vlen its full length; WZ_VARLONG when it is longer than buf,
// WZ_VARUNSET when it is not set.
QEL_EXTERN_C wrcode wzosvar(const char *name, int32_t nlen, char *buf, int32_t size, int32_t *vlen);
// vzosset (vtbl 49): sets the variable; WZEBDSTR for a name or value the
// environment cannot hold, W_ENOMEM.
QEL_EXTERN_C wrcode vzosset(const char *name, int32_t nlen, const char *value, int32_t vlen);
// The utilities' end: every text vzosset keeps goes back to the system
// pool, the variables keeping their values in copies of the host's own.
QEL_EXTERN_C void vzosend(void);
// wzoscmd: runs a host command; *status its exit status.
QEL_EXTERN_C wrcode wzoscmd(const char *cmd, int32_t len, int32_t *status);
// hz_expand_env (vtbl 47): a new zero-terminated copy with '!' and '$'
// references expanded; freed with hz_expand_env_free (vtbl 48).
// WZ_VARLONG when the expanded text does not fit into the 8,096 bytes of
// the output work area, WZEWIDTH for an empty text, W_ENOMEM.
QEL_EXTERN_C wrcode hz_expand_env(const char *text, int32_t len, char **out, int32_t *outlen);
QEL_EXTERN_C void hz_expand_env_free(char *result);
// Room of the expansion's output area and of a variable's value in it.
enum : int32_t { HZ_EXPAND_ROOM = 8096, HZ_VALUE_ROOM = 1024 };
// wzosinf (wtbl 313): a copy of the host-information block; 0.
QEL_EXTERN_C wrcode wzosinf(VZ_HOSTINFO *out);
// wzosenc (wtbl 396): the host's default encoding, 29 (ISO 8859-1); 0.
QEL_EXTERN_C wrcode wzosenc(int32_t *encoding);
// wzosrc (wtbl 314): sets the code the process ends with (VAGC word 5):
// kinds 0 to 2 the kind, 3 to 5 b (the kind when b is 0), 6 b (a when b is
// 0); another kind changes nothing. 0.
QEL_EXTERN_C wrcode wzosrc(int32_t kind, int32_t a, int32_t b);
// The login name of a user (the id in decimal when it has none), at most
// HZ_UNAME_MAX bytes, zero-terminated into out (HZ_UNAME_MAX + 1 bytes of
// room); its length.
enum : int32_t { HZ_UNAME_MAX = 31 };
QEL_EXTERN_C int32_t hzuname(uint32_t uid, char *out);
// Fills the host-information block's user name when it was not asked yet.
QEL_EXTERN_C void hz_user_fill(VZ_GCB *vz);
// Fills the host-information block of the utilities block with the host's
// values (utilities' set-up).
QEL_EXTERN_C void hzinit(VZ_GCB *vz);
// Sets the host-information defaults and points the block at its texts.
QEL_EXTERN_C void vzhidflt(VZ_GCB *vz);
// 2n upper-case hexadecimal digits of n bytes, high nibble first, no terminator.
QEL_EXTERN_C void vzhex(const void *bytes, int32_t n, char *out);
// vtbl 36: an image passed a string length of -1: the task's traceback,
// an empty console line, and the process aborts.
QEL_EXTERN_C void vvztrbk(void);
// A task's end: its waits for child processes leave the wait table.
QEL_EXTERN_C int hzclnwt(word seq);
// Early set-up, set-up and end of the utilities; the transcoding tables' end.
QEL_EXTERN_C void vzinitbc(void);
QEL_EXTERN_C int vzinit(void);
QEL_EXTERN_C void vzterm(void);
QEL_EXTERN_C void wztxfree(void);
// Option callbacks of the sort options.
struct WYR_CALLBACK;
QEL_EXTERN_C wrcode vzsrname(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vzsrpgm(WYR_CALLBACK *cb);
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

// ======================================================================
// Missing values and number representations
//
// A missing value is a negative quiet NaN: its bits from the high-order
// byte down are FF FF (256 - code) 00 00 00 00 00, code 1 the underscore
// value, 2 the ordinary value (a single period), 3 to 28 the letters A to Z.
// The floating-point traps are unmasked while the system runs, so a value
// that may be missing is never compared or converted: every test is a bit
// test on its 64 bits.
// ======================================================================
inline constexpr int VZ_MISS_UNDERSCORE = 1;
inline constexpr int VZ_MISS_ORDINARY = 2;
inline constexpr int VZ_MISS_A = 3;
inline constexpr int VZ_MISS_LAST = 28;  // .Z
inline constexpr wrcode WZWLSRNG = wrcode(0x2001u);  // the value was clamped to the limit of its form

// The character that stands for each code, in code order (index 0 blank).
QEL_EXTERN_C const char mv_ieee[30];
// The missing value of each 7-bit character (GCB word 9).
QEL_EXTERN_C const double foo[128];
// The complemented character of each code (the minus sign for code 1).
QEL_EXTERN_C const uint8_t pcmissing[29];
// The first byte of the IBM missing value of each code.
QEL_EXTERN_C const uint8_t ibm_miss[29];
// 10^0 to 10^308 as the nearest 80-bit extended values (12-byte slots).
static_assert(sizeof(long double) == 12, "80-bit extended values in 12-byte slots");
QEL_EXTERN_C const long double vvzldpow10[309];

static inline uint64_t vz_bits(double v) { uint64_t b; memcpy(&b, &v, 8); return b; }
static inline double vz_double(uint64_t b) { double v; memcpy(&v, &b, 8); return v; }
static inline constexpr uint64_t vz_missbits(int code) {
  return 0xFFFF000000000000ull | ((uint64_t)((256 - code) & 0xFF) << 40);
}
static inline double vz_missing(int code) { return vz_double(vz_missbits(code)); }
// The code of a value's bits: 0 when it is not missing. A third byte that
// stands for no code (FF FF 01 to FF FF E3) reads as the ordinary value.
static inline int vz_misscodeb(uint64_t b) {
  if ((b >> 48) != 0xFFFF) return 0;
  int code = (int)((256 - ((b >> 40) & 0xFF)) & 0xFF);
  return code > VZ_MISS_LAST ? VZ_MISS_ORDINARY : code;
}
static inline int vz_misscode(double v) { return vz_misscodeb(vz_bits(v)); }
static inline bool vz_ismiss(double v) { return vz_misscode(v) != 0; }

// x times 10^k from vvzpow10. Above 308 the ordinary missing value; a
// negative k divides by 10^-k (below -308 the ordinary missing value too);
// a missing x is returned as it is.
QEL_EXTERN_C double vvzscal(double x, int32_t k);

// Conversion block of the formats and informats: seven words.
struct VZ_CONV {
  int32_t w;        // 1: width
  int32_t d;        // 2: decimals
  const void *src;  // 3: formats the double, informats the input field
  int32_t srclen;   // 4: informats: the available input length
  void *tgt;        // 5: formats the output field, informats the result double
  int32_t room;     // 6: formats: the room of the target
  int32_t written;  // 7: out: formats min(w, room), informats 8
};
static_assert(sizeof(VZ_CONV) == 28 && offsetof(VZ_CONV, written) == 24);

// A width outside the range of a form (or of an informat).
inline constexpr wrcode WZEWIDTH = wrcode(0x80002022u);

// Foreign representations of a double. w is the external width, 1 to 8;
// a writer given another width writes nothing and answers WZEWIDTH, a
// reader gives the ordinary missing value (the integer readers 0). A result
// of WZWLSRNG means the value was clamped to the limit of the form.
// IEEE external form: flag 1 the complemented code byte of pcmissing,
// flag 2 little-endian order. A missing value needs w of at least 3.
QEL_EXTERN_C wrcode wzcedbl(double v, void *out, int32_t w, int32_t flags);       // wtbl 280
QEL_EXTERN_C double wzredbl(const void *in, int32_t w, int32_t flags);            // wtbl 317
// Truncated double: the high-order w bytes in native order.
QEL_EXTERN_C wrcode wzcftrc(double v, void *out, int32_t w);                      // wtbl 281
QEL_EXTERN_C wrcode wzrftrc(const void *in, int32_t w, double *out);              // wtbl 318
// IBM System/370 hexadecimal float, and the transport form (the same with
// the missing value's character in the first byte).
QEL_EXTERN_C wrcode wzcidbl(double v, void *out, int32_t w);                      // wtbl 282
QEL_EXTERN_C double wzridbl(const void *in, int32_t w);                           // wtbl 319
QEL_EXTERN_C wrcode wzctdbl(double v, void *out, int32_t w);                      // wtbl 285
QEL_EXTERN_C double wzrtdbl(const void *in, int32_t w);                           // wtbl 323
// VAX D_floating.
QEL_EXTERN_C wrcode wzcvdbl(double v, void *out, int32_t w);                      // wtbl 288
QEL_EXTERN_C double wzrvdbl(const void *in, int32_t w);                           // wtbl 326
// Sort keys, in place: the field holds the high-order w bytes of a double
// in native order.
QEL_EXTERN_C wrcode wzcsdbl(void *field, int32_t w);                              // wtbl 283
QEL_EXTERN_C wrcode wzrsdbl(void *field, int32_t w);                              // wtbl 321
// Big-endian transport integers. Widths 1 to 4 hold the low w bytes; wider
// fields (5 to 8) hold the value in their last four bytes after sign or zero
// extension, and the readers read those four.
QEL_EXTERN_C wrcode wzctint(int32_t v, void *out, int32_t w);                     // wtbl 286
QEL_EXTERN_C int32_t wzrtint(const void *in, int32_t w);                          // wtbl 324
QEL_EXTERN_C wrcode wzctinu(uint32_t v, void *out, int32_t w);                    // wtbl 287
QEL_EXTERN_C uint32_t wzrtinu(const void *in, int32_t w);                         // wtbl 325

// ======================================================================
// Informats
//
// The conversion-block informats store the ordinary missing value in the
// result first and leave it there when the field is invalid; they read
// min(w, available length) bytes and store 8 in the length written.
// Results: 0; WZWLSRNG (0x2001, overflow or underflow: the result is the
// ordinary missing value); 0x80002006 invalid data; WZENONUM (0x8000200A)
// an invalid real-binary pattern; 0x80002021 a character that is no
// hexadecimal digit or is misplaced; WZEWIDTH (0x80002022) the width is
// outside the informat's range.
// ======================================================================
inline constexpr wrcode WZEBDHEX = wrcode(0x80002021u);  // not a hexadecimal digit, or misplaced
QEL_EXTERN_C wrcode wzifmn(VZ_CONV *cb);                                          // wtbl 305
QEL_EXTERN_C wrcode wzifmpd(VZ_CONV *cb);                                         // wtbl 307
QEL_EXTERN_C wrcode wzifmzd(VZ_CONV *cb);                                         // wtbl 309
QEL_EXTERN_C wrcode wzifmzv(VZ_CONV *cb);                                         // wtbl 310
QEL_EXTERN_C wrcode wzifmib(VZ_CONV *cb);                                         // wtbl 304
QEL_EXTERN_C wrcode wzifmpb(VZ_CONV *cb);                                         // wtbl 306
QEL_EXTERN_C wrcode wzifmrb(VZ_CONV *cb);                                         // wtbl 308
// Hexadecimal text of width characters: flag 1 bytes in memory order into
// size bytes at output (blank-filled), flag 0 a number into the double at
// output.
QEL_EXTERN_C wrcode wzifmhc(const char *text, int32_t width, int32_t size, int32_t flag,
                            void *output);                                        // wtbl 303
// 1 when the text is missing-value text (*result its value), else 0.
QEL_EXTERN_C int32_t wzifmch(const char *text, int32_t len, double *result);      // wtbl 302
// Sets the special-missing list (at most 31 characters; a longer list is
// cut and answers WZWLSRNG).
QEL_EXTERN_C wrcode wzmisse(const char *chars, int32_t count);                    // wtbl 311

// ======================================================================
// Formats, the Huffman coder, dates and the clock, UUIDs
// ======================================================================
inline constexpr wrcode WZETOOBG = wrcode(0x80002023u);  // more digits or bits than the field holds

// The formats take the conversion block VZ_CONV.
QEL_EXTERN_C wrcode wzfmpd(VZ_CONV *cb);                                          // wtbl 296
QEL_EXTERN_C wrcode wzfmzd(VZ_CONV *cb);                                          // wtbl 299
QEL_EXTERN_C wrcode wzfmib(VZ_CONV *cb);                                          // wtbl 294
QEL_EXTERN_C wrcode wzfmpib(VZ_CONV *cb);                                         // wtbl 297
QEL_EXTERN_C wrcode wzfmrb(VZ_CONV *cb);                                          // wtbl 298
// flag 1: memory order, left-aligned, blank padded; flag 0: a little-endian
// number, right-aligned, zero padded; any other flag is read as 0.
QEL_EXTERN_C wrcode wzfmhc(const void *src, int32_t count, int32_t w, int32_t flag, char *out); // wtbl 293
// The exact decimal digits of the integer part of |x|; the count written.
// out needs room for 309 digits.
QEL_EXTERN_C int32_t wzfmif(double x, char *out);                                // wtbl 295
// Exactly w truncated fraction digits of |x|; *sig the digits up to the last non-zero one.
QEL_EXTERN_C wrcode wzfmff(double x, int32_t w, int32_t *sig, char *out);        // wtbl 292

// Huffman coder of message texts. wzhuffd expands into an output the caller
// made large enough; vzhuffd stops at the room of its output with WZEBDSTR.
QEL_EXTERN_C wrcode wzhuffc(const void *input, int32_t length, void *output, int32_t *outlen); // wtbl 300
QEL_EXTERN_C wrcode wzhuffd(const void *input, int32_t length, void *output, int32_t *outlen); // wtbl 301
QEL_EXTERN_C wrcode vzhuffd(const void *input, int32_t length, void *output, int32_t room,
                            int32_t *outlen);

// Dates and times. A datetime is seconds since 1960-01-01 00:00 in a double;
// the offset is seconds west of GMT, that of the current local time.
inline constexpr double VZ_EPOCH1960 = 315619200.0;  // Unix time of 1960-01-01
// The host clock: Unix time in seconds with microsecond resolution.
QEL_EXTERN_C double vzutod(void);
// Replaces the host clock by a routine (tests); null restores the host clock.
QEL_EXTERN_C void vzclkstb(double (*clock)(void));
QEL_EXTERN_C double wzdtgmt(double *east);                                       // wtbl 290
QEL_EXTERN_C double wzdttme(void);                                               // wtbl 291
QEL_EXTERN_C wrcode wzdate(int32_t *month, int32_t *day, int32_t *year);         // wtbl 289
QEL_EXTERN_C wrcode wztime(int32_t *hour, int32_t *minute, double *seconds);     // wtbl 332
QEL_EXTERN_C double hzut2st(int32_t unixtime);
// Early set-up of the utilities: session tables, GCB word 9, the offset.
QEL_EXTERN_C wrcode hztz(int32_t *offset);

struct WMPOOL;
// UUIDs (version 1). The state hangs from extension anchor 9 of GCB word 13.
struct WZUUID {
  uint32_t time_low;
  uint16_t time_mid;
  uint16_t time_hi_version;
  uint8_t clock_hi_variant;
  uint8_t clock_low;
  uint8_t node[6];
};
static_assert(sizeof(WZUUID) == 16);
struct WZUUSTATE;
typedef wrcode (*wzuu_service)(WZUUSTATE *state, WZUUID *uuid);
struct WZUUSTATE {
  uint32_t tick_lo, tick_hi;  // 0-1 the last masked tick count
  uint16_t counter;           // 2 UUIDs made in its slot after the first
  uint16_t unused;
  word service;               // 3 non-zero: a generator service is installed
  wzuu_service routine;       // 4 the service routine
  // With a service (60 bytes): what the image that installed it keeps.
  WMPOOL *pool;               // 5 the service's pool
  void *block;                // 6 a block and its length
  int32_t blocklen;           // 7
  void *array;                // 8 16-byte entries and their count
  int32_t count;              // 9
  word spare[5];              // 10-14
};
static_assert(offsetof(WZUUSTATE, service) == 12 && offsetof(WZUUSTATE, pool) == 20 &&
              sizeof(WZUUSTATE) == 60);
inline constexpr int WZUU_ANCHOR = 9;
inline constexpr uint32_t WZUU_SMALL = 32, WZUU_LARGE = 60;
inline constexpr wrcode WZUULOCAL = wrcode(0x0000202Eu);   // made locally
inline constexpr wrcode WZUUSVCF = wrcode(0x4000202Eu);    // the service failed; made locally
QEL_EXTERN_C wrcode wzuuicr(WZUUID *uuid);                                       // wtbl 336
QEL_EXTERN_C wrcode wzuuits(const WZUUID *uuid, char *text);                     // wtbl 337
QEL_EXTERN_C wrcode wzuusti(const char *text, WZUUID *uuid);                     // wtbl 359
QEL_EXTERN_C void wzuutrm(void);

// ======================================================================
// Code-page tables
//
// Forward table of a single-byte encoding: 256 16-bit Unicode values
// indexed by code, U+FFFD for a code without a character. Reverse table:
// 256 page pointers indexed by the value's high byte, each null or a
// 256-byte page indexed by the low byte whose entry is the code, 0 meaning
// no code (except for U+0000). e2u_cei and u2e_cei give each encoding
// number's tables, null where it has none.
// ======================================================================
inline constexpr int32_t WZTX_NENC = 208;  // encoding numbers 0 to 207
inline constexpr uint16_t WZTX_NOCHAR = 0xFFFD;
QEL_EXTERN_C const uint16_t *const e2u_cei[WZTX_NENC];
QEL_EXTERN_C const uint8_t *const *const u2e_cei[WZTX_NENC];

// Each code to itself (both); ISO 8859-1 to the OpenEdition form of IBM
// 1047 and back (the defaults of the to- and from-transport tables); the
// transport pair of double-byte sessions.
QEL_EXTERN_C const uint8_t identity[256];
QEL_EXTERN_C const uint8_t full_identity[256];
QEL_EXTERN_C const uint8_t ascii2ebcdic[256];
QEL_EXTERN_C const uint8_t ebcdic2ascii[256];
QEL_EXTERN_C const uint8_t kta2e[256];
QEL_EXTERN_C const uint8_t kte2a[256];

// The code of Unicode value u in a reverse table, or -1 when it has none.
static inline int32_t vztx_ucode(const uint8_t *const *rev, uint32_t u) {
  if (!rev || u > 0xFFFF) return -1;
  const uint8_t *page = rev[u >> 8];
  if (!page) return -1;
  uint8_t c = page[u & 0xFF];
  return c || u == 0 ? c : -1;
}

// ======================================================================
// Encoding, locale and group tables (written by tools/nls/gennls.py)
//
// Encoding numbers index wztx_einfo (0 to 207; 0 stands for the session
// encoding where a service says so, 207 is the empty last row "MAXSYM").
// Every text is NUL padded; its length field is what comparisons use (a
// few length fields disagree with their text and stay so).
// ======================================================================
#include "tasks.h"
#include "zn.h"

template <int N> struct wztx_text {
  char t[N];
  int32_t len;
};

enum : int32_t {
  WZTX_UTF8 = 20, WZTX_UTF16BE = 24, WZTX_UTF16LE = 25, WZTX_UTF32BE = 26, WZTX_UTF32LE = 27,
  WZTX_ASCII = 28, WZTX_LAT1 = 29, WZTX_WLT1 = 62, WZTX_EANY = 203, WZTX_ANY = 204, WZTX_MAXSYM = 207,
};
// Width classes and flags of an encoding record.
enum : int32_t { WZTX_SBCS = 0, WZTX_WUTF16 = 1, WZTX_WUTF32 = 2, WZTX_STATEFUL = 3, WZTX_MBCS = 4 };
enum : int32_t { WZTX_FASCII = 0x1, WZTX_FUNIC = 0x2, WZTX_FEBCDIC = 0x8 };

struct WZTX_EINFO {
  int32_t number;
  int32_t group;       // language or script group
  int32_t widthclass;  // WZTX_SBCS ... WZTX_MBCS
  int32_t flags;       // WZTX_FASCII, WZTX_FEBCDIC (WZTX_FUNIC in the block's copy)
  int32_t blank;
  int32_t subst;       // substitution character
  uint8_t attr[8];     // max bytes a character, shift length, shift-in, shift-out
  wztx_text<8> shortname;
  wztx_text<16> longname;
  wztx_text<36> label;
  wztx_text<20> kernelname;
  wztx_text<44> desc;
  wztx_text<32> iana;
  wztx_text<32> mime;
  wztx_text<32> java;
  wztx_text<8> ccsid;
  wztx_text<8> wincp;
};
static_assert(offsetof(WZTX_EINFO, attr) == 24 && offsetof(WZTX_EINFO, shortname) == 32 &&
              offsetof(WZTX_EINFO, label) == 64 && offsetof(WZTX_EINFO, iana) == 176 &&
              offsetof(WZTX_EINFO, wincp) == 296);
static_assert(sizeof(WZTX_EINFO) == 308);

inline constexpr int32_t WZTX_NFAMILY = 14;  // host families 0 to 13; this host is 8
inline constexpr int32_t WZTX_HOSTFAMILY = 8;
inline constexpr int32_t WZTX_NLOCREC = 93;  // the default record and locales 0 to 91
inline constexpr int32_t WZTX_NGROUPS = 29;

// One host family's slot of a locale record.
struct WZTX_LSLOT {
  int32_t slot;      // = its index
  char names[3][5];  // primary and two alternative short names, NUL ended, " " when absent
  char filler;
  int32_t encoding;  // the slot's encoding number (0: none)
  int32_t euro;      // code of the euro sign in it, else of the letter "E"
};
static_assert(sizeof(WZTX_LSLOT) == 28 && offsetof(WZTX_LSLOT, encoding) == 20);

struct WZTX_LOC {
  int32_t locale;  // -1 for the default record, then 0 to 91
  WZTX_LSLOT slot[WZTX_NFAMILY];
  wztx_text<32> language;
  char dateorder[3];  // "MDY", "DMY", "YMD" or "YDM"
  char paper[13];  // "Letter" or "A4"
  int32_t paperlen;
  char unit[4];  // "In" or "Cm" in the first two bytes
};
static_assert(offsetof(WZTX_LOC, language) == 396 && offsetof(WZTX_LOC, dateorder) == 432 &&
              offsetof(WZTX_LOC, paper) == 435 && offsetof(WZTX_LOC, paperlen) == 448 &&
              offsetof(WZTX_LOC, unit) == 452);
static_assert(sizeof(WZTX_LOC) == 456);

QEL_EXTERN_C const WZTX_EINFO wztx_einfo[WZTX_NENC];
QEL_EXTERN_C const WZTX_LOC wztx_loc2encode[WZTX_NLOCREC];
// Group number, then the encoding number of host families 0 to 13.
QEL_EXTERN_C const int32_t wztx_wu_plat[WZTX_NGROUPS][1 + WZTX_NFAMILY];

// Addresses and sizes of the three tables, for the copies start-up makes.
struct VZTX_TABDESC {
  const void *addr;
  int32_t size;
};
struct VZTX_TABLES {
  VZTX_TABDESC einfo, loc2encode, wu_plat;
};
QEL_EXTERN_C const VZTX_TABLES vztx_encodings_tables;

// Look-ups in a copy of the tables (the block's, or the constant ones):
// the row of an encoding number (null outside 0-207); the number of the
// first row whose short name (four bytes, blank padded) or long name
// equals the name without regard to case, 0 when none; the record of a
// locale number (-1 for the default), null when none.
QEL_EXTERN_C const WZTX_EINFO *vztxerow(const WZTX_EINFO *table, int32_t encoding);
QEL_EXTERN_C int32_t vztxenum(const WZTX_EINFO *table, const char *name, int32_t len);
QEL_EXTERN_C const WZTX_LOC *vztxlrec(const WZTX_LOC *table, int32_t locale);

// The transcoding block (GCB word 33), laid out zeroed by the supervisor.
inline constexpr int32_t WZTX_CACHESIZE = 15;
struct WZTXGCB {
  int32_t asciisession;     // word 0: 1 under the compatibility flag or with the identity below
  int32_t identityflag;     // word 1: 1 when the ASCII-to-session table is the identity
  int32_t compat;           // word 2: compatibility flag
  int32_t sessionset;       // word 3: 1 once an encoding has been established
  int32_t optflags;         // word 4: 1 ENCODING validated, 2 LOCALE validated
  int32_t sessionkw;        // word 5: what the keyword "SESSION" means
  int32_t hostenc;          // word 6: from wzosenc
  int32_t kernelenc;        // word 7: 27
  int32_t hostenc2;         // word 8
  int32_t external;         // word 9: what the keyword "EXTERNAL" means
  int32_t winpartner;       // word 10: 62 by default
  int32_t session;          // word 11: the session encoding
  int32_t session2;         // word 12
  int32_t compiler;         // word 13: what the keyword "COMPILER" means; 28
  uint8_t compiler2session[256];
  uint8_t ascii2session[256];
  uint8_t totransport[256];
  uint8_t fromtransport[256];
  int32_t locale;           // session locale number, 34 by default
  int32_t hostfamily;       // 8; 3 on an OpenEdition host
  char sessionname[4];      // first four bytes of the session encoding's short name
  int32_t compatind;        // compatibility indicator: 2 at start-up, then 0 or 1
  char tranopt[8];          // transport option name, upper case
  char euro;                // code of the euro sign in the session encoding
  char dateorder[3];
  char unit[2];
  char partner[4];          // short name of the session encoding's partner
  int32_t session3;
  int32_t cachestate;       // 1 once a table was stored in the cache
  uint8_t scratchfwd[256], scratchrev[256];
  char pair[4][4];          // from, to, to, from short names of the pair being built
  int32_t wu_plat[WZTX_NGROUPS][1 + WZTX_NFAMILY];
  WZTX_LOC loc2encode[WZTX_NLOCREC];
  WZTX_EINFO einfo[WZTX_NENC];
  int32_t cacheseminit;     // the cache semaphore is initialised
  WTSEM cachesem;           // guards the translation-table cache
  void *cachetables;        // allocated on first use
  void *cachekeys;
  uint32_t cachestamp;
  int32_t cachesize;        // 15
  int32_t catalogloads, cachelookups;
  zn_object *localeobj;     // session locale object
  zn_converter *conv[4];    // session to 32-bit, 32-bit to session, session to UTF-8, UTF-8 to session
  zn_converter *further;    // converter from encoding 62, released at shut-down
};
static_assert(offsetof(WZTXGCB, sessionkw) == 5 * 4 && offsetof(WZTXGCB, session) == 11 * 4 &&
              offsetof(WZTXGCB, compiler) == 13 * 4 && offsetof(WZTXGCB, compiler2session) == 14 * 4);
static_assert(offsetof(WZTXGCB, locale) == 56 + 4 * 256 && offsetof(WZTXGCB, euro) == 1104 &&
              offsetof(WZTXGCB, partner) == 1110 && offsetof(WZTXGCB, session3) == 1116);
static_assert(offsetof(WZTXGCB, wu_plat) % 4 == 0 && offsetof(WZTXGCB, einfo) % 4 == 0);

// ======================================================================
// Session encoding, translation handles and the transcoder
// ======================================================================
inline constexpr wrcode WZETRUNC = wrcode(0x80002011u);  // the output room was too small
inline constexpr wrcode WZENOTBL = wrcode(0x8000201Au);  // no code-page table, or a character beyond U+FFFF
inline constexpr wrcode WZWSUBST = wrcode(0x2025u);      // warning: a character was substituted

// The transcoding block: GCB word 33 (null without a global control block).
static inline WZTXGCB *vztx_gcb() { return v_global_gcb_anchor ? gcb_ptr<WZTXGCB>(GCB_TXGCB) : nullptr; }
// The encoding table readers use: the block's copy once start-up made it,
// else the constant table.
static inline const WZTX_EINFO *vztx_einfo() {
  WZTXGCB *b = vztx_gcb();
  return b && b->cachesize == WZTX_CACHESIZE ? b->einfo : wztx_einfo;
}

// Translation handle, from its owner environment's pool, zeroed.
struct WZTXHDL;
typedef wrcode (*wztx_routine)(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
struct WZTXHDL {
  wztx_routine routine;  // 0: routine(handle, input, length, output, output length in/out)
  int32_t flags;         // 1: bits 0-4: 0 target's substitution, 1 target's blank, else word 2
  int32_t subst;         // 2: its low byte replaces a character the target cannot hold
  int32_t length;        // 3: input bytes; after the open the largest output; after a short run the need
  int32_t from;          // 4
  int32_t to;            // 5
  WTREB *owner;          // 6: owning run environment; its pool holds the handle and scratch
  uint8_t table[256];    // 7-70: table routine: output byte = table[input byte]
};
static_assert(sizeof(WZTXHDL) == 7 * 4 + 256 && offsetof(WZTXHDL, length) == 12 && offsetof(WZTXHDL, from) == 16);

// One entry of the translation-table cache: from and to short names, the
// last use stamp (tables apart, at the same index of the table storage).
struct WZTX_CKEY {
  char key[8];
  uint32_t stamp;
};
static_assert(sizeof(WZTX_CKEY) == 12);

// Catalog request record of the TRANTAB entries (print-vector slots 6, 7, 9).
struct WZTX_CATREQ {
  int32_t w0;
  int16_t namelen;   // 4: 8
  char name[8];      // 6: "lat1wlt1", "lat2UNIC"
  char pad1[24];
  char type[8];      // 38: "TRANTAB "
  char pad2[66];
  int32_t one;       // 112: 1
  char pad3[268];
};
static_assert(sizeof(WZTX_CATREQ) == 384 && offsetof(WZTX_CATREQ, type) == 38 && offsetof(WZTX_CATREQ, one) == 112);

// Print-vector slots a session layer answers for the transcoder and the
// registry settings.
enum : int32_t { WZTX_PV_CATOPEN = 6, WZTX_PV_CATREAD = 7, WZTX_PV_CATCLOSE = 9, WZTX_PV_SCOPE = 11,
                 WZTX_PV_REGOPEN = 51, WZTX_PV_REGQUERY = 52, WZTX_PV_REGREAD = 53, WZTX_PV_REGCLOSE = 54 };
// slot 6: open(request, entry out) -> code; slot 7: read(entry, seven-word read request, word 0 the
// 256-byte buffer) -> code; slot 9: close(entry) -> code.
typedef wrcode (*wztx_catopen_fn)(WZTX_CATREQ *req, void **entry);
typedef wrcode (*wztx_catread_fn)(void *entry, word *readreq);
typedef wrcode (*wztx_catclose_fn)(void *entry);
// slot 51: open(key text, length, key out); 52: query(key, largest value size out); 53: read(key, value
// name, length, buffer, room, value length out); 54: close(key).
typedef wrcode (*wztx_regopen_fn)(const char *key, int32_t len, void **hkey);
typedef wrcode (*wztx_regquery_fn)(void *hkey, int32_t *maxsize);
typedef wrcode (*wztx_regread_fn)(void *hkey, const char *name, int32_t nlen, char *buf, int32_t room,
                                  int32_t *vlen);
typedef wrcode (*wztx_regclose_fn)(void *hkey);
// A print-vector slot (0 when there is no print vector or the slot is empty).
static inline word vztx_pvslot(int32_t slot) {
  word *pv = v_global_gcb_anchor ? gcb_ptr<word>(GCB_PRINTV) : nullptr;
  return pv ? pv[slot] : 0;
}
// Whether a module's image is loaded: its vector is its own, not the demand
// vector (whose base is the fourth word of GCB word 53).
static inline bool vztx_loaded(int32_t module) {
  word *vt = v_global_gcb_anchor ? gcb_ptr<word>(GCB_VECTORS) : nullptr;
  word *d = v_global_gcb_anchor ? gcb_ptr<word>(GCB_DEMAND) : nullptr;
  return vt && vt[module] && (!d || vt[module] != qw(d + 3));
}
// Whether a module's services can be called: its image is loaded, or one
// is installed under its number (GCB word 52), which the stubs load on
// demand at the first call.
static inline bool vztx_module(int32_t module) {
  if (vztx_loaded(module)) return true;
  const char *names = v_global_gcb_anchor ? gcb_ptr<const char>(GCB_MODNAME) : nullptr;
  return names && names[8 * module] && names[8 * module] != ' ';
}
// Transcoding image (module 21) services, called through their stubs:
// slot 6 the number of an encoding name, 7 the short name of a number (kind 1,
// name buffer, length in/out), 14 a multi-byte conversion with a handle, 23
// the UTF forms to (direction 1) or from (0) 16-bit Unicode, 21 16-bit
// Unicode to UTF-EBCDIC, 22 to the compressed form. The last three take the
// address of the handle's length field, which the two encodings follow.
enum : int32_t { WZTX_MOD = 21, WZTX_S_CEI = 6, WZTX_S_CNM = 7, WZTX_S_CVT = 14, WZTX_S_UTE = 21, WZTX_S_UCS = 22,
                 WZTX_S_UTF = 23 };
QEL_EXTERN_C wrcode wztxcei(const char *name, int32_t len, int32_t *number);
QEL_EXTERN_C wrcode wztxcnm(int32_t number, int32_t kind, char *name, int32_t *len);
QEL_EXTERN_C wrcode vztxcvt(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
QEL_EXTERN_C wrcode vztxutf(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen);
QEL_EXTERN_C wrcode vztxute(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen);
QEL_EXTERN_C wrcode vztxucs(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen, int32_t *hlen);
typedef wrcode (*wztx_utf_fn)(int32_t dir, const void *in, int32_t inlen, void *out, int32_t *outlen,
                              int32_t *hlen);
// String-services image (module 4) services the transcoding calls.
QEL_EXTERN_C int32_t wzsxeqv(int32_t a, int32_t b);
// String-services image (module 4) services the file option bags call in a
// multi-byte session: slot 19 an information item (7: the double-byte
// family's value), slot 79 the encoding of a double-byte family number for
// that value (0: not supported).
QEL_EXTERN_C int32_t wzsxinf(int32_t *value, int32_t item);
QEL_EXTERN_C int32_t wzsxcei(int32_t value, int32_t family);
QEL_EXTERN_C int32_t wzsxtrt(int32_t kind, uint8_t *table);
QEL_EXTERN_C int32_t wzsxrlc(void);

// The 32 Unicode values of Windows-1252 codes 0x80-0x9F, as high and low
// bytes (a code without a character holds 0 and its own value).
QEL_EXTERN_C const uint8_t wlt1_high[32];
QEL_EXTERN_C const uint8_t wlt1_low[32];

QEL_EXTERN_C wrcode wztxtri(WTREB *owner, WZTXHDL **out, int32_t from, int32_t to, int32_t flags,
                            int32_t subst, int32_t length);                        // wtbl 384
QEL_EXTERN_C wrcode wztxtrt(WZTXHDL *h);                                           // wtbl 385
QEL_EXTERN_C wrcode wztxcod(const void *in, int32_t inlen, int32_t from, void *out, int32_t *outlen,
                            int32_t to, int32_t *needed);                          // wtbl 333
QEL_EXTERN_C wrcode vztxtr(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);  // wtbl 398
QEL_EXTERN_C wrcode __wztxtr_copyit(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
QEL_EXTERN_C wrcode __wztxtr_sbcs_sbcs(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
QEL_EXTERN_C wrcode __wztxtr_mbcs_mbcs(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
QEL_EXTERN_C wrcode __wztxtr_catchall(WZTXHDL *h, const void *in, int32_t inlen, void *out, int32_t *outlen);
// The single-byte table of a pair from the cache (built from the catalog's
// TRANTAB entry or two UNIC entries when missing) into table: 0; 1 when no
// table can be had; a read's code or 1 when the open must fail.
QEL_EXTERN_C wrcode vztxgtab(int32_t from, int32_t to, uint8_t *table, int32_t *fallback);
// A table from the UNIC entries of two encodings: 0, or 1.
QEL_EXTERN_C int32_t __maketran(int32_t from, int32_t to, uint8_t *table);
// The largest output of n input bytes from one encoding to another.
QEL_EXTERN_C int32_t vztxbound(int32_t n, int32_t from, int32_t to, int32_t table);
QEL_EXTERN_C void wztxcm2s(const void *in, int32_t len, void *out, int32_t *outlen);   // wtbl 386
QEL_EXTERN_C void wztxcp2s(const void *in, int32_t len, void *out, int32_t *outlen);   // wtbl 387
QEL_EXTERN_C wrcode wztxm2cp(int32_t from, const void *in, int32_t len, void *out, int32_t *outlen);  // wtbl 404
// A translated copy of a zero-terminated text from the current environment's
// pool (length + 1 bytes, freed with the environment), or the text itself
// when the table is the identity or there is no memory.
QEL_EXTERN_C const char *wztxlit(const char *text, int32_t flag);                 // wtbl 392

// Start-up, end, registry and session settings.
QEL_EXTERN_C void wztxini(void);
QEL_EXTERN_C void vztxini(void);
QEL_EXTERN_C wrcode wztxlreg(WTREB *env);                                         // wtbl 397
QEL_EXTERN_C wrcode wztxssl(WTREB *env, int32_t locale);                          // wtbl 390
QEL_EXTERN_C wrcode wztxsss(WTREB *env, int32_t encoding);                        // wtbl 391
QEL_EXTERN_C wrcode wztxssc(WTREB *env, int32_t flag);
QEL_EXTERN_C int32_t wztxsam(int32_t a, int32_t b);                               // wtbl 403
QEL_EXTERN_C wrcode wztxget(int32_t kind, const uint8_t **table);                 // wtbl 334
QEL_EXTERN_C wrcode wztxreg(int32_t kind, const uint8_t *table);                  // wtbl 335
// The running task's current run environment (null outside the task world).
QEL_EXTERN_C WTREB *vztxcenv(void);

// ======================================================================
// Kernel-side national-language routines
// ======================================================================
inline constexpr int32_t QK_NLOCALES = 92;
inline constexpr wrcode QK_ENOLOCALE = wrcode(0x803FC2BCu);  // no locale with that number
struct QK_LOCALE {
  int32_t number;
  char shortname[8];
  int32_t shortlen;
  char english[32];
  int32_t englen;
  zn_char32 name32[5];
  int32_t name32len;
};
static_assert(sizeof(QK_LOCALE) == 76 && offsetof(QK_LOCALE, name32) == 52);
QEL_EXTERN_C const QK_LOCALE localelist[QK_NLOCALES];
// The kernel's name of a locale number (an address into localelist, 5 units).
QEL_EXTERN_C wrcode znzlQELLCIDToZN(int32_t locale, const zn_char32 **name, int32_t *len);
// 1 when two 32-bit strings of equal length are equal after the lower-case fold.
QEL_EXTERN_C int32_t znzseqn(const zn_char32 *a, int32_t alen, const zn_char32 *b, int32_t blen);
// The lower-case fold of one 32-bit character.
QEL_EXTERN_C zn_char32 vzqkfold(zn_char32 c);
QEL_EXTERN_C int32_t qkStrLen(const char *s);
QEL_EXTERN_C int32_t qkStrTLen(const zn_char32 *s);
QEL_EXTERN_C void qkMemTSet(zn_char32 *area, zn_char32 value, int32_t n);
QEL_EXTERN_C void *qkMemDup(const void *area, int32_t n, zn_pool *pool);
// The kernel library handle (GCB word 82), null before it is booted.
static inline zn_handle *vztx_zn() { return v_global_gcb_anchor ? gcb_ptr<zn_handle>(GCB_ZNHANDLE) : nullptr; }
// Releases a kernel object through its head (null accepted) and clears the pointer.
template <class T> static inline void vztx_release_obj(T *&o) {
  if (o && ((zn_object *)o)->destroy) ((zn_object *)o)->destroy(o);
  o = nullptr;
}
// ---- Child processes ----
// hzchkcld: the event task's reaping of ended child processes after a
// child-process notice: the gates and waits of the child-process manager
// (below, "Host processes") are posted, then its extra handler is called.
QEL_EXTERN_C int hzchkcld(void);

// ---- Host processes ----
// Host commands (wzoscmd), the child-process manager (hz*) and the named
// asynchronous tasks and transactions (wz*) built on it.
inline constexpr wrcode W_EBDFLG = wrcode(0x80000806u);   // not an octal number of one to four digits
inline constexpr wrcode WZECMDER = wrcode(0x80002007u);   // the command could not be run
inline constexpr wrcode WZEINUSE = wrcode(0x80002031u);   // the name is already in use
inline constexpr wrcode WZENOPGM = wrcode(0x80002036u);   // the program was not found or is not an executable file
inline constexpr wrcode WZWCHILD = wrcode(0x0000202Fu);   // warning: the child is still running
inline constexpr wrcode WZWTIMEO = wrcode(0x00002033u);   // the wait timed out
inline constexpr wrcode WZWNOTSK = wrcode(0x00002034u);   // nothing to wait for, or an unknown name
// Message component of the host-process texts.
enum : int32_t { HZ_MSGCOMP = 17 };
// Room of a program name or path with its terminating zero; a longer one is
// refused with WZENOPGM.
enum : int32_t { HZ_PATHROOM = 2048 };
enum : int32_t { HZ_NWAIT = 20 };  // slots of the wait table

// Completion-gate block of a started child (32 bytes, MAIN's REB pool).
struct HZ_CGATE {
  int32_t pid;
  WTECB ecb;        // the gate handed out; posted with the exit code (-1: a signal)
  int32_t seq;      // creation sequence of the task that made it, -1 for none
  HZ_CGATE *next;   // asyncNotifies, newest first
};
static_assert(sizeof(HZ_CGATE) == 32 && offsetof(HZ_CGATE, ecb) == 4 && offsetof(HZ_CGATE, next) == 28);
// Wait record of a task waiting for a child (on its stack).
struct HZ_WAITREC {
  WTECB ecb;
  int32_t pid;
  int32_t *status;  // receives the raw wait status
  int32_t seq;      // the waiting task's creation sequence, -1 for none
};
static_assert(sizeof(HZ_WAITREC) == 32);
typedef void (*hz_child_fn)(void);

QEL_EXTERN_C wrcode pmoct(const char *text, int32_t len, int32_t *value);
QEL_EXTERN_C wrcode hzexec(WTREB *env, const char *cmd, int32_t cmdlen, int32_t shell, const char *shpath,
                           int32_t shlen, int32_t iconic, char **extra, int32_t *pid, int32_t *infd,
                           int32_t *outfd, hz_child_fn handler, WTECB **gate);        // wtbl 364
QEL_EXTERN_C wrcode hzwait(int32_t *pid, int32_t mode, int32_t *status);           // wtbl 363
QEL_EXTERN_C int32_t htpidstatus(int32_t pid, int32_t *status);
QEL_EXTERN_C void htsigcld(int signo);
QEL_EXTERN_C wrcode setChldHandler(hz_child_fn handler);
QEL_EXTERN_C wrcode hzcompgt(WTECB **gate, HZ_CGATE **block);
QEL_EXTERN_C wrcode hzaddcgt(HZ_CGATE *block, int32_t *pid);
QEL_EXTERN_C wrcode hzfrcgt(HZ_CGATE *block, WTECB *gate);                          // wtbl 382
QEL_EXTERN_C int hzasyncw(int *index, int k, int n, WTECB **list);                  // wtbl 375
QEL_EXTERN_C int32_t hzkill(int32_t *pid, double mode);                              // wtbl 365
QEL_EXTERN_C wrcode hzpdstg(int32_t *pid, char *out, int32_t *len);                  // wtbl 361
QEL_EXTERN_C int32_t hzcwlog(WTREB *env, const char *name, int32_t unused, int32_t *fd);  // wtbl 362

// Print-vector slots of a session layer: 11 the symbol scope of a run
// environment, 16 sets a symbol (scope, name, length, value, length, 70, 0).
enum : int32_t { HZ_PV_SCOPE = 11, HZ_PV_SETSYM = 16 };
typedef void *(*hz_scope_fn)(WTREB *env);
typedef int32_t (*hz_setsym_fn)(void *scope, const char *name, int32_t nlen, const char *value,
                                int32_t vlen, int32_t kind, int32_t flag);

// Asynchronous-task block (extension anchor 7) and its items.
enum : int { EXTANCH_WZHT = 7 };
struct WZ_TASKITEM;
struct WZ_TRANSITEM;
struct WZHTGCB {
  WZ_TASKITEM *tasks;    // newest first
  WZ_TRANSITEM *trans;   // newest first
  WTSEM sem;             // guards both lists
};
static_assert(sizeof(WZHTGCB) == 20);
enum : int32_t { WZT_STARTING = 0, WZT_RUNNING = 1, WZT_ENDED = 2 };
struct WZ_TASKITEM {
  int32_t state;
  char *name; int32_t namelen;
  char *var; int32_t varlen;    // status variable, null for none
  void *scope;                  // print-vector slot 11 of the environment
  WTREB *env;
  WTTCB *owner;                 // owner of the environment's root
  int32_t pid;
  int32_t outfd;                // read end of the child's output pipe, -1 once closed
  WTECB *gate;                  // completion gate, posted with the exit code
  int32_t remove;               // removed as soon as it ended and its output is logged
  WZ_TASKITEM *next;
  // The output copied to the log while the child runs.
  HZ_CGATE *cgate;              // the gate's block
  WTECB outecb;                 // descriptor wait on outfd
  int32_t seen;                 // output was logged (the heading written)
  int32_t keptlen;
  char kept[256];               // the beginning of a line not yet ended
};
enum : int32_t { WZR_REGISTERED = 1, WZR_ENDED = 2, WZR_REMOTE_GATE = 3, WZR_REMOTE = 4, WZR_REMOTE_SAME = 5,
                 WZR_COMPLETED = 6 };
struct WZ_TRANSITEM {
  int32_t state;
  char *name; int32_t namelen;
  char *kind; int32_t kindlen;
  WTECB ecb;          // the transaction's gate, posted by its owner
  int32_t waited;
  WTECB *cgate;       // completion gate block (20 bytes), posted with 0 to ask the owner to end
  WZ_TRANSITEM *next;
};
// Item of the list wzgttskl returns (its texts follow the fixed fields).
struct WZ_LISTITEM {
  int32_t kind;                 // 0 task, 1 transaction
  char *state; int32_t statelen;
  char *name; int32_t namelen;
  char *kindtext; int32_t kindlen;
  char *var; int32_t varlen;
  WZ_LISTITEM *next;
};
static_assert(sizeof(WZ_LISTITEM) == 40);
// Request of wzhstcm.
struct WZ_HSTREQ {
  char *name; int32_t namelen;  // namelen: in the room of a generated name, out its length
  int32_t genname;
  const char *var; int32_t varlen;
  const char *pidvar; int32_t pidvarlen;
  int32_t shell;
  const char *shpath; int32_t shlen;
  int32_t iconic;
  int32_t remove;
};
static_assert(sizeof(WZ_HSTREQ) == 48);
// One name of wzwtfor (length -1: zero-terminated).
struct WZ_WTNAME { const char *name; int32_t len; };

QEL_EXTERN_C wrcode wzhstcm(WTREB *env, const char *cmd, int32_t cmdlen, WZ_HSTREQ *req);      // wtbl 366
QEL_EXTERN_C void childExit(void);
QEL_EXTERN_C wrcode wztrans(char *name, int32_t room, const char *kind, int32_t kindlen, WTECB **gate,
                            WTECB **cgate);                                                 // wtbl 374
QEL_EXTERN_C wrcode wztrcmpl(const char *name, int32_t len);                                // wtbl 376
QEL_EXTERN_C wrcode wzwtfor(WTREB *env, int32_t mode, int32_t count, const WZ_WTNAME *list,
                            double timeout);                                                // wtbl 367
QEL_EXTERN_C wrcode wzlstsk(int32_t all, const char *name, int32_t len);                    // wtbl 368
QEL_EXTERN_C wrcode wzgttskl(WTREB *env, WZ_LISTITEM **list);                               // wtbl 395
QEL_EXTERN_C wrcode wzkill(const char *name, int32_t len, double mode);                     // wtbl 369
QEL_EXTERN_C int32_t wzkilpid(int32_t *pid, double mode);                                   // wtbl 388
QEL_EXTERN_C wrcode wzexec(WTREB *env, const char *cmd, int32_t cmdlen, int32_t shell, const char *shpath,
                           int32_t shlen, int32_t iconic, char **extra, int32_t *pid, int32_t *infd,
                           int32_t *outfd, WTECB **gate);                                   // wtbl 379
QEL_EXTERN_C int wzasyncw(int *index, int k, int n, WTECB **list);                          // wtbl 380
QEL_EXTERN_C wrcode wzfrcgt(WTECB *gate);                                                   // wtbl 381
QEL_EXTERN_C wrcode wzfrabgt(WTECB *block);                                                 // wtbl 389
// ---- Sort set-up ----
// wzsrini (wtbl 327): the sort's set-up asks the WORK library for its
// directory (vcgtwrk, vtbl 40) into the caller's buffer (*len its room in,
// the path length out); it answers what vcgtwrk answers.
QEL_EXTERN_C int wzsrini(char *buffer, int *len);
// ---- Data representation ----
// The data-representation services of module 2 (the utilities image),
// reached through their stubs; a representation is 24 opaque bytes. The
// device query wzxdevq is declared with the supervisor's stubs.
extern "C" {
int wzxopen(word *request);                                            // 3
int wzxexec(word *request);                                            // 4
int wzxclos(word *request);                                            // 5
int wzxinqt(const void *rep, word type, int32_t *size, int32_t *align); // 6
int wzxrdif(const void *a, const void *b, const void *mask);          // 10: 0 equal under the mask
int wzxncap(const void *rep, word a, word b);                         // 11: non-zero cannot be handled
int wzxv829(const void *early, const void *rep, word a, word b);      // 12: non-zero needs converting
int wzxv928(const void *rep, void *early, word a, word b);            // 13: fills the earlier form
}
// ---- end of data representation ----
