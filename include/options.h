// Options, configuration and messages: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Message formatter and print vector (options/messages) ----
//
// fmt formats a length-counted format with 32-bit argument words into a
// buffer; the print vector (GCB word 11, 59 routine words) holds the
// writers every component calls. Log text written before the log is ready
// is held in the deferred log queue until vypsync replays it.

// fmt(output, room, format, format length, argument words): writes at most
// room bytes of text and always a zero byte behind it (the buffer holds
// room + 1 bytes). Returns the text length, or -1 when a conversion does not
// fit or the text uses the room up exactly.
QEL_EXTERN_C int32_t fmt(char *out, int32_t room, const char *format, int32_t flen,
                         const word *args);

enum : int32_t { YP_LINEROOM = 511, YP_LINEBUF = 512 };  // the writers' line buffer

// Member-name record, the argument of the %y conversion.
struct YP_MEMNAME {
  char lib[8];        // library name, blank padded
  char unused[12];    // three words fmt does not read
  int16_t namelen;    // length of name
  char name[32];
  char type[8];       // member type, blank padded
};
static_assert(offsetof(YP_MEMNAME, namelen) == 20 && offsetof(YP_MEMNAME, name) == 22 &&
              offsetof(YP_MEMNAME, type) == 54 && sizeof(YP_MEMNAME) == 62);

// Print-vector slots.
enum : int {
  YP_SLOG = 0,       // format to the log
  YP_SMLOG = 12,     // message (component, number) to the log
  YP_SLOG2 = 18,     // format to the log
  YP_SMSTR = 21,     // message into the caller's buffer
  YP_SLOGH = 26,     // format to the log, with a handle
  YP_SLOGH2 = 27,
  YP_SMLOGH = 28,    // message to the log, with a handle
  YP_SMSTRH = 29,    // message into the caller's buffer, with a handle
  YP_SOPTSET = 39, YP_SOPTN6ST = 40, YP_SOPTCGEF = 41, YP_SOPTN6GF = 42,  // option services
  YP_SOPTFREE = 43,  // session layer: the registry's free service while delegated
  YP_SLSTR = 56,     // format (length-counted) into the caller's buffer, with a handle
  YP_SSTR = 57,      // format (zero-terminated) into the caller's buffer
  YP_SCONS = 58,     // console writer
  YP_SLOTS = 59,
};
// Calling forms of the slots; the arguments behind the named ones are 32-bit
// words handed on to fmt. The handle is the caller's run environment.
typedef int32_t (*yp_log_fn)(const char *format, ...);                           // 0, 18, 58
typedef int32_t (*yp_mlog_fn)(int32_t comp, int32_t num, ...);                   // 12
typedef int32_t (*yp_mstr_fn)(char *out, int32_t room, int32_t comp, int32_t num, ...);  // 21
typedef int32_t (*yp_logh_fn)(void *handle, const char *format, ...);            // 26, 27
typedef int32_t (*yp_mlogh_fn)(void *handle, int32_t comp, int32_t num, ...);    // 28
typedef int32_t (*yp_mstrh_fn)(void *handle, char *out, int32_t room, int32_t comp,
                               int32_t num, ...);                                // 29
typedef int32_t (*yp_lstr_fn)(void *handle, char *out, int32_t room, const char *format,
                              int32_t flen, ...);                                // 56
typedef int32_t (*yp_sstr_fn)(char *out, int32_t room, const char *format, ...); // 57

// The print vector and one of its slots as its calling form (null when the
// vector or the slot is empty).
static inline word *yp_vector() { return v_global_gcb_anchor ? gcb_ptr<word>(GCB_PRINTV) : nullptr; }
template <class F> static inline F yp_slot(int n) {
  word *v = yp_vector();
  return v ? (F)(uintptr_t)v[n] : (F)nullptr;
}

// The supervisor's writers.
QEL_EXTERN_C int32_t vvypslog(const char *format, ...);                          // slot 0
QEL_EXTERN_C int32_t vvypmlog(int32_t comp, int32_t num, ...);                   // slot 12
QEL_EXTERN_C int32_t vvyps(const char *format, ...);                             // slot 18
QEL_EXTERN_C int32_t vvypmstr(char *out, int32_t room, int32_t comp, int32_t num, ...);  // 21
QEL_EXTERN_C int32_t vvypsnlgh(void *handle, const char *format, ...);           // slot 26
QEL_EXTERN_C int32_t vvypsnh(void *handle, const char *format, ...);             // slot 27
QEL_EXTERN_C int32_t vvypmrlgh(void *handle, int32_t comp, int32_t num, ...);    // slot 28
QEL_EXTERN_C int32_t vvypmrsth(void *handle, char *out, int32_t room, int32_t comp,
                               int32_t num, ...);                                // slot 29
QEL_EXTERN_C int32_t vvypslstr(void *handle, char *out, int32_t room, const char *format,
                               int32_t flen, ...);                               // slot 56
QEL_EXTERN_C int32_t vvypsstr(char *out, int32_t room, const char *format, ...);  // slot 57
QEL_EXTERN_C int32_t vvytocons(const char *format, ...);                         // slot 58

// writeout destinations (both bits may be given).
enum : int32_t { YP_TERMINAL = 1, YP_LOGQUEUE = 2 };
QEL_EXTERN_C void writeout(const char *text, int32_t len, int32_t dest);
QEL_EXTERN_C void vypsync(void);
// 1 when the run environment (0: the current task's) has no terminal, else 0.
QEL_EXTERN_C int32_t vvchecknoterminal(void *reb);
QEL_EXTERN_C void vynoterm(void);
// The fatal exit: logs "FATAL ERROR: WRCODE=..., MODULE='...': ..." and enters the crash road.
QEL_EXTERN_C [[noreturn]] void wynever(wrcode rc, const char *module, const char *text);
// A session layer installs (9, 13) or gives back (-9, -13) its routines;
// vector holds 58 words for slots 0 to 57.
QEL_EXTERN_C wrcode wysxrtn(int32_t code, const word *vector);
QEL_EXTERN_C void vyinitbc(void);
QEL_EXTERN_C wrcode vyinit(void);
QEL_EXTERN_C void vyinitad(void);
QEL_EXTERN_C void vyterm(void);

// Flag word of the registry block (its word 0), the bits the print vector owns
// or reads.
enum : word {
  YR_FSESSION = 0x80000000u,   // a session layer is active
  YR_FENDED = 0x40000000u,     // the session ended
  YR_FEARLYPV = 0x20000000u,   // early print vector
  YR_FDELEGATED = 0x10000000u, // the registry is delegated to a session layer
  YR_FLOGDIRECT = 0x08000000u, // log text goes straight to the terminal (set by vypsync)
  YR_FFOREIGNCONS = 0x04000000u, // slot 58 holds a console writer not the supervisor's
  YR_FENTERED = 0x02000000u,   // set when a session enters
};
// The registry block's flag word (a process-wide word of the print vector
// while GCB word 32 is not laid out yet).
QEL_EXTERN_C word *vyflags(void);

// Deferred log queue node.
struct YP_LOGNODE { word next; word text; int32_t len; };
static_assert(sizeof(YP_LOGNODE) == 12);

// State of the print vector: the ten saved supervisor writers (slots 0, 12,
// 21, 18, 26, 27, 28, 29, 56 and 57 in this order), the deferred log queue
// and the no-terminal word.
struct YP_STATE {
  word saved[10];
  word qhead, qtail;
  word noterminal;
};
static_assert(sizeof(YP_STATE) == 13 * 4);
QEL_EXTERN_C YP_STATE *vystate(void);

// Console routing flags (a byte of the task manager's global block).
enum : word {
  YP_RLOG = 0x10, YP_RTERM = 0x04, YP_RLOGK2 = 0x08, YP_RTERMK2 = 0x01, YP_RALLTERM = 0x02,
  YP_RDEFAULT = 0x19,
};

// ---- end of message formatter and print vector ----

// ---- Option registry and option services (options) ----

// ---- end of option registry and option services ----
