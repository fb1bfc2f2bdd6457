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
struct YP_LOGNODE {
  YP_LOGNODE *next;
  char *text;  // a zero-terminated copy of len bytes
  int32_t len;
};
static_assert(sizeof(YP_LOGNODE) == 12);

// State of the print vector: the ten saved supervisor writers (slots 0, 12,
// 21, 18, 26, 27, 28, 29, 56 and 57 in this order), the deferred log queue
// and the no-terminal word.
struct YP_STATE {
  word saved[10];
  qqueue<YP_LOGNODE> queue;  // the deferred log queue
  word noterminal;
};
static_assert(sizeof(YP_STATE) == 13 * 4);
QEL_EXTERN_C YP_STATE *vystate(void);

// Console routing flags (a byte of the task manager's global block).
enum : word {
  YP_RLOG = 0x10, YP_RTERM = 0x04, YP_RLOGK2 = 0x08, YP_RTERMK2 = 0x01, YP_RALLTERM = 0x02,
  YP_RDEFAULT = 0x19,
};

// Message texts by (component, number). Component 14 holds the built-in
// start-up messages (WK_BOOTMSGS texts), readable before any message file
// is open; the kernel's own components (low 11 bits 2040 or more) read as
// "%s", the kernel text being the insert.
enum : int32_t { WK_BOOTCOMP = 14, WK_BOOTMSGS = 64, WK_KERNELCOMP = 2040 };
inline constexpr wrcode WK_ENOLIB = wrcode(0x80009815u);  // no message library is set up for the run environment
inline constexpr wrcode WK_ENOFIT = wrcode(0x80009816u);  // the text does not fit into the buffer
// wkrread (wtbl 96): reads message (comp, num) into *text, of *len bytes
// room; *len becomes the text's length (0 on failure).
QEL_EXTERN_C wrcode wkrread(int32_t comp, int32_t num, char **text, int32_t *len, void *reb);
// wktterm: the message library's end of a task.
QEL_EXTERN_C int wktterm(void *task);
// vvkread: built-in start-up message num (a number outside 0 to 63 reads as
// 0) copied into *text; a text longer than *len gives WK_ENOFIT and length 0.
QEL_EXTERN_C wrcode vvkread(int32_t comp, int32_t num, char **text, int32_t *len);
// The message library's set-up (0 or a code), its end, and a task's end.
QEL_EXTERN_C int wkinit(void);
QEL_EXTERN_C void wkterm(void);
// Host hook of the print vector: may put a console writer of its own into
// the slots before the supervisor's writers are saved.
QEL_EXTERN_C void hyinitad(word *printv);

// ---- end of message formatter and print vector ----

// ---- Message library: language blocks, message files and their caches ----
#include "tasks.h"
#include "zn.h"
struct WMPOOL;
// Codes of the message library (component 19).
inline constexpr wrcode WK_EOPTION = wrcode(0x80009801u);   // option MSG could not be read
inline constexpr wrcode WK_EASSIGN = wrcode(0x80009802u);   // the library could not be assigned
inline constexpr wrcode WK_EDIROPEN = wrcode(0x80009804u);  // the library could not be opened as a directory
inline constexpr wrcode WK_EDIRMEM = wrcode(0x80009806u);   // "MSGDIR" could not be opened
inline constexpr wrcode WK_EDIRCLOSE = wrcode(0x80009807u); // "MSGDIR" could not be closed
inline constexpr wrcode WK_EDIRREAD = wrcode(0x80009808u);  // "MSGDIR" could not be read
inline constexpr wrcode WK_EVERSION = wrcode(0x80009809u);  // the header record's version is not 7
inline constexpr wrcode WK_EFOPEN = wrcode(0x8000980Au);    // a message file could not be opened
inline constexpr wrcode WK_EFREAD = wrcode(0x8000980Bu);    // a message file could not be read, or bad magic
inline constexpr wrcode WK_EFCLOSE = wrcode(0x8000980Cu);   // a message file could not be closed
inline constexpr wrcode WK_EFINFO = wrcode(0x8000980Du);    // the record length could not be asked
inline constexpr wrcode WK_ENOFILE = wrcode(0x8000980Fu);   // no message file holds the component
inline constexpr wrcode WK_ENOTEXT = wrcode(0x80009810u);   // the number has no text
inline constexpr wrcode WK_EBADCOMP = wrcode(0x80009811u);  // component outside 1 to 1023
inline constexpr wrcode WK_EBADNUM = wrcode(0x80009812u);   // number outside 1 to the count
inline constexpr wrcode WK_EDEMAND = wrcode(0x80009813u);   // the file could not be opened on demand
inline constexpr wrcode WK_EBLOCK = wrcode(0x80009814u);    // a block could not be read
inline constexpr wrcode WK_ESUBST = wrcode(0x2025u);        // converted with substitutions
enum : int32_t {
  WK_MAGIC = 0x4D534702, WK_BLOCK = 512, WK_MSGBUF = 510, WK_NCOMP = 1024, WK_NFILE = 97,
  WK_DIRBYTES = 3212, WK_DIRVERSION = 7, WK_OPENLIMIT = 7, WK_CACHESIZE = 8,
  WK_LCB_MSGBUF = 5,  // the task's message buffer in its local-block table
};
// A cache node: list links, use count, block number, data pointer, data.
struct WKNODE {
  WKNODE *next, *prev;
  word uses;
  int32_t block;
  uint8_t *data;
  uint8_t bytes[WK_BLOCK];
};
static_assert(sizeof(WKNODE) == 532);
// A block cache: a circular list, most recently used first, and its count.
struct WKCACHE {
  WKNODE *first;
  int32_t count;
};
// One message file.
struct WKFILE {
  WKCACHE icache, tcache;  // index blocks, text blocks
  char name[8];
  void *member;            // null while closed
  int32_t curidx, curtxt, nextseq;
  uint16_t flags, version; // flags bit 0: open when the library opens
  void *work;              // work area for position tokens
  int32_t worklen;
};
// One component: its file, message count, first block and encoding.
struct WKCOMP {
  int16_t file;
  int16_t count;
  int32_t first;
  int32_t encoding;
};
static_assert(sizeof(WKCOMP) == 12);
// The language block of a run environment (resource slot 2).
struct WKLANG {
  char eye[8];             // "WKLANG  "
  void *dir;               // the library's directory handle
  char libname[8];
  word assigned;           // 1 when the library name was assigned here
  WKCOMP comps[WK_NCOMP];
  WKFILE files[WK_NFILE];
  int32_t nopen, limit, cachesize;
  int32_t reads[WK_NFILE];
  int32_t upcase;
  WMPOOL *pool, *nodepool;
  WTSEM sem;
  word seminit;
  int32_t session, enc25, enc28, chosen;
  zn_converter *conv25, *conv28, *convchosen;
  int32_t choosing;
};
static inline WKLANG *wk_lang(const void *p) { return qel_block<WKLANG>(p, "WKLANG  "); }
QEL_EXTERN_C wrcode wkslang(WTREB *reb);
QEL_EXTERN_C wrcode wkclang(WTREB *reb);
QEL_EXTERN_C wrcode wkopen(WKFILE *file, WKLANG *lb, WTREB *reb);
QEL_EXTERN_C wrcode wkclose(WKFILE *file, WKLANG *lb);
QEL_EXTERN_C wrcode wkread(int32_t comp, int32_t num, char **text, int32_t *len);       // wtbl 95
QEL_EXTERN_C wrcode wkinfo(int32_t comp, int32_t *count);                               // wtbl 94
QEL_EXTERN_C int32_t wkcache(WKLANG *lb, WKCACHE *cache, int32_t block, WKNODE **node);
QEL_EXTERN_C int32_t wkgblk(WKFILE *file, int32_t block, uint8_t *out);
QEL_EXTERN_C wrcode wk_transcode(WKLANG *lb, const char *text, int32_t len, int32_t fileenc,
                                 char *out, int32_t *outlen, int32_t session);
QEL_EXTERN_C int wkrthf(int32_t hook, WKLANG *lb);
// The opened language block of a run environment or of its nearest parent, or null.
QEL_EXTERN_C WKLANG *wk_find(WTREB *reb);
// The session encoding of the transcoding block (ISO 8859-1 before one is set).
QEL_EXTERN_C int32_t wk_session(void);
// Whether text of one encoding needs conversion into another (the kernel says).
QEL_EXTERN_C int wk_needs(int32_t from, int32_t to);
// A converter of the kernel library, or null; and its release.
QEL_EXTERN_C zn_converter *wk_convcreate(int32_t from, int32_t to);
QEL_EXTERN_C void wk_convfree(zn_converter *c);
// ---- end of message library ----

// ---- Option registry and option services (options) ----
//
// Every option is one WYR_OPTION record in one of three static tables sorted
// by name: the host table box_opt_table (102), the supervisor table
// pkt_opt_table (52) and the core table cortable (349). The registry block
// (GCB word 32) holds the tables, the callback slots of host and supervisor
// options, and through the option table descriptor the set-value list (one
// node per set option, sorted by index form) and the pass list (options
// handed on to the main image, newest first).

// An option ID is a table code and a stable 12-bit option number; the index
// form is the table code and the record's index in its sorted table.
enum : word {
  WYR_CORE = 0x1000u, WYR_HOST = 0x2000u, WYR_SUPV = 0x3000u,
  WYR_TABMASK = 0xFFF000u, WYR_NUMMASK = 0xFFFu,
};
enum : int32_t {
  WYR_NCORE = 349, WYR_NHOST = 103, WYR_NSUPV = 52,
  WYR_CORMAP = 363, WYR_HOSTMAP = 116, WYR_SUPVMAP = 73,
  WYR_NSUPVCB = 35,  // rows of pkt_cb_routines
};

// Type byte: the value kind in bits 0-3 and the record's properties.
enum : uint8_t {
  WYR_KTEXT = 0x01, WYR_KINT = 0x02, WYR_KBOOL = 0x04, WYR_KINT64 = 0x08, WYR_KMASK = 0x0F,
  WYR_TALIAS = 0x10,   // stands for the record its alias target names
  WYR_TLIST = 0x20,    // the value must be one of the value list
  WYR_TRANGE = 0x40,   // minimum and maximum apply
  WYR_TFLAG = 0x80,    // kept for the main image, not interpreted here
};
// First flag byte.
enum : uint8_t {
  WYR_F1NOTE = 0x04,    // a set or query at run time answers 0x601F
  WYR_F1REFUSE = 0x08,  // a set or query at run time is refused with 0x8000601F
  WYR_F1INERT = 0x10,   // a run-time set and a query answer 0 and do nothing
};
// Second flag byte.
enum : uint8_t {
  WYR_F2UNLISTED = 0x02,  // not shown by the option listing
  WYR_F2SECRET = 0x04,    // listed as "xxxxxxxx"
  WYR_F2NOCLEAR = 0x10,   // the NO form clears the option
  WYR_F2STRIPQ = 0x20,    // one pair of enclosing quotes is removed from a text value
  WYR_F2UPCASE = 0x40,    // a text value is upper-cased outside quotes
};
// Third flag byte.
enum : uint8_t {
  WYR_F3PASS = 0x02,      // handed to the main image through the pass list
  WYR_F3EXPAND = 0x08,    // a queried value has its environment references expanded
};

// Flags of the option services.
enum : word {
  WYR_GET_MEMORY = 0x100u,   // the query returns a new copy from the run environment's pool
  WYR_SET_ONLY = 0x400u,     // a query of an option never set fails instead of giving the default
  WYR_BY_INDEX = 0x800u,     // the length (with a null name) is an index form, not an ID
  WYR_EXPAND = 0x1000u,      // expand environment references in the returned text
  WYR_INTERNAL = 0x20000000u,// a set is tagged internal instead of run time
};

// Setting sources: the top byte of a value node's ID word.
enum : word {
  WYR_SDEFAULT = 0x01000000u,   // compiled default; also the answer for an unset option
  WYR_SCONFIG = 0x02000000u,    // configuration file, and unknown options passed on
  WYR_SCMDLINE = 0x03000000u,   // command line
  WYR_SOPTIONS = 0x04000000u,   // OPTIONS statement of a session layer
  WYR_SRUNTIME = 0x08000000u,   // set at run time (wyrcset, wyrn6st)
  WYR_SENVVAR = 0x0B000000u,    // the options environment variable
  WYR_SRESTRICT = 0x0E000000u,  // restricted options file
  WYR_SRUNMODE = 0x10000000u,   // NO node added by the run-mode decision
  WYR_SINTERNAL = 0x20000000u,  // internal set
  WYR_SMASK = 0xFF000000u,
};

// Return codes of the registry (component 12).
inline constexpr wrcode WYWNSPOP = wrcode(0x00006001u);
inline constexpr wrcode WYWCONFG = wrcode(0x00006007u);
inline constexpr wrcode WYWMINVL = wrcode(0x00006008u);
inline constexpr wrcode WYWMAXVL = wrcode(0x00006009u);
inline constexpr wrcode WYWUSAGE = wrcode(0x0000600Bu);
inline constexpr wrcode WYWPCEOV = wrcode(0x00006010u);
inline constexpr wrcode WYWPCEOT = wrcode(0x00006011u);
inline constexpr wrcode WYWNLANG = wrcode(0x00006016u);
inline constexpr wrcode WYWNEWVL = wrcode(0x00006018u);
inline constexpr wrcode WYWDEFVL = wrcode(0x00006019u);
inline constexpr wrcode WYWRTNOTE = wrcode(0x0000601Fu);
inline constexpr wrcode WYEBOPNM = wrcode(0x80006002u);
inline constexpr wrcode WYEBOPVL = wrcode(0x80006003u);
inline constexpr wrcode WYEONFND = wrcode(0x80006004u);
inline constexpr wrcode WYEONTYP = wrcode(0x80006005u);
inline constexpr wrcode WYESTMTR = wrcode(0x80006006u);
inline constexpr wrcode WYEONTAB = wrcode(0x8000600Au);
inline constexpr wrcode WYEBUFSM = wrcode(0x8000600Cu);
inline constexpr wrcode WYEBOPNX = wrcode(0x8000600Du);
inline constexpr wrcode WYEBOPVX = wrcode(0x8000600Eu);
inline constexpr wrcode WYEONTYX = wrcode(0x8000600Fu);
inline constexpr wrcode WYERANGE = wrcode(0x80006012u);
inline constexpr wrcode WYETOLNG = wrcode(0x80006013u);
inline constexpr wrcode WYEPAREN = wrcode(0x80006014u);
inline constexpr wrcode WYEBUFSX = wrcode(0x80006015u);
inline constexpr wrcode WYEBPARM = wrcode(0x80006017u);
inline constexpr wrcode WYENOTSET = wrcode(0x8000601Bu);
inline constexpr wrcode WYERTREFUSE = wrcode(0x8000601Fu);

// 64-bit fields of the records sit on 4-byte boundaries, as the main image
// reads them.
typedef int64_t wyr_i64 __attribute__((aligned(4)));

// One entry of a value list.
struct WYR_VALUE {
  word len;
  word zero;
  const char *text;
};
static_assert(sizeof(WYR_VALUE) == 12);

// Option record, 100 bytes.
struct WYR_OPTION {
  const char *name;          // 0  NUL-terminated upper-case name
  word namelen;              // 4
  uint8_t type;              // 8  WYR_K* kind and WYR_T* properties
  uint8_t flag1, flag2, flag3;  // 9-11
  word alias;                // 12 index form of the alias target (table code 0: own table)
  word groups;               // 16 group mask (read by the main image)
  word oclass;               // 20 class 0, 1 or 2
  word zero[2];              // 24
  word msg[2];               // 32 message numbers n and n + 1
  word nvalues;              // 40
  const WYR_VALUE *values;   // 44
  const char *owners[4];     // 48 image supplying the callbacks of a core option
  int32_t maxlen;            // 64 maximum text length, 0 no limit
  wyr_i64 min;               // 68
  wyr_i64 max;               // 76
  wyr_i64 def;               // 84 default; a text option's low word is its default text's length
  const char *deftext;       // 92
  word id;                   // 96 option ID
};
static_assert(sizeof(WYR_OPTION) == 100);
static_assert(offsetof(WYR_OPTION, type) == 8 && offsetof(WYR_OPTION, alias) == 12 &&
              offsetof(WYR_OPTION, msg) == 32 && offsetof(WYR_OPTION, nvalues) == 40 &&
              offsetof(WYR_OPTION, owners) == 48 && offsetof(WYR_OPTION, maxlen) == 64 &&
              offsetof(WYR_OPTION, min) == 68 && offsetof(WYR_OPTION, max) == 76 &&
              offsetof(WYR_OPTION, def) == 84 && offsetof(WYR_OPTION, deftext) == 92 &&
              offsetof(WYR_OPTION, id) == 96);

// The record every option callback receives.
struct WYR_CALLBACK {
  void *reb;           // run environment of the parse
  char *name;          // NUL-terminated upper-case copy of the record's name
  word namelen;
  void *tokctx;        // token context of the parse
  word source;         // source flags of the parse
  word value;          // text pointer, or the number's low word (booleans 0 or 1)
  word vlen;           // value length, or the number's high word
  const WYR_OPTION *rec;
  word flags;          // WYR_CBCLEARED when the NO form cleared the option
};
static_assert(sizeof(WYR_CALLBACK) == 36);
enum : word { WYR_CBCLEARED = 0x10 };
typedef wrcode (*wyr_cbfn)(WYR_CALLBACK *cb);

// Callback slot: six words; the fourth routine is never called.
struct WYR_CBSLOT {
  word zero[2];
  wyr_cbfn parse, validate, notify, fourth;
};
static_assert(sizeof(WYR_CBSLOT) == 24);
// A row of pkt_cb_routines and box_cb_routines.
struct WYR_CBROW {
  word index;          // record index in the table
  wyr_cbfn parse, validate, notify, fourth;
};
static_assert(sizeof(WYR_CBROW) == 20);

// Value node of the set-value list.
struct WYR_VNODE {
  WYR_VNODE *next;
  void *reb;           // run environment whose pool holds the node and its text
  word id;             // setting source (bits 24-31) | index form
  word value;          // text pointer, or the number's low word
  word vlen;           // text length, or the number's high word
};
static_assert(sizeof(WYR_VNODE) == 20);

// Pass node of the pass list.
struct WYR_PNODE {
  WYR_PNODE *next;
  char *name;          // NUL-terminated copy
  word namelen;
  char *value;         // NUL-terminated copy, null when there is no value
  word vlen;
  word typeflags;      // the record's type byte and three flag bytes
  void *reb;           // owning run environment
  word source;
  word index;          // index form, 0 for an unknown option
};
static_assert(sizeof(WYR_PNODE) == 36);

// Option table descriptor, 18 words; the main image receives it.
struct WYR_DESC {
  const WYR_OPTION *host; word nhost; WYR_CBSLOT **hostslots; word w409;
  const WYR_OPTION *supv; word nsupv; WYR_CBSLOT **supvslots; word w610;
  WYR_VNODE *values;   // head of the set-value list
  WYR_PNODE *pass;     // head of the pass list
  const WYR_OPTION *core; word ncore;
  const word *hostmap; const word *supvmap; const word *cormap;
  word nhostmap, nsupvmap, ncormap;
};
static_assert(sizeof(WYR_DESC) == 18 * 4);

// Registry block (GCB word 32).
// The security extension object: its word 2 is its release routine.
struct YR_SECOBJ {
  word w0, w1;
  void (*release)(YR_SECOBJ *self);
};

struct YRGCB {
  word flags;                  // 0  YR_F* (the print vector's bits and YR_FDELEGATED)
  const WYR_OPTION *host;      // 1
  word nhost;                  // 2
  const WYR_OPTION *supv;      // 3
  word nsupv;                  // 4
  WYR_CBSLOT **hostslots;      // 5  one pointer per host record
  WYR_CBSLOT **supvslots;      // 6  one pointer per supervisor record
  WYR_DESC *desc;              // 7
  char *pathlist;              // 8  the PATH list (host configuration)
  char *progname;              // 9  the program name
  char work[256];              // 10-73 work buffer
  word cfgword;                // 74 set to 1 by the host configuration
  word noautoexec;             // 75 set by the NO form of AUTOEXEC
  word nolog, noprint;         // 76-77 set by the LOG and PRINT notify callbacks
  word prefix;                 // 78 option prefix byte of the option being parsed
  YP_STATE yp;                 // 79-91 saved writers, deferred log queue, no-terminal word
  struct YR_SECOBJ *secobj;    // 92 security extension object
};
static_assert(offsetof(YRGCB, work) == 40 && offsetof(YRGCB, cfgword) == 74 * 4 &&
              offsetof(YRGCB, yp) == 79 * 4 && offsetof(YRGCB, secobj) == 92 * 4);
static_assert(sizeof(YRGCB) == 93 * 4);
static inline YRGCB *yr_gcb() {
  return v_global_gcb_anchor ? qp<YRGCB>(v_global_gcb_anchor[GCB_YRGCB]) : nullptr;
}

// The tables and their number maps (option number -> index form, 0 unused).
QEL_EXTERN_C const WYR_OPTION *const box_opt_table;
QEL_EXTERN_C const WYR_OPTION *const pkt_opt_table;
QEL_EXTERN_C const WYR_OPTION *const cortable;
QEL_EXTERN_C const word *const box_f2vtable;
QEL_EXTERN_C const word *const pkt_f2vtable;
QEL_EXTERN_C const word *const cor_f2vtable;
QEL_EXTERN_C const WYR_CBROW *const pkt_cb_routines;
// The compiled defaults vyrinit parses.
QEL_EXTERN_C const char *const vyr_defaults[3];

// Registry start and end.
QEL_EXTERN_C wrcode vyrinit(const WYR_OPTION *host, word nhost, const word *hostmap, word nmap);
QEL_EXTERN_C void vyrterm(void);
QEL_EXTERN_C void vyr_clear_option(word tabcode, word index);

// Lookup: record index of the option (tabcode receives the table code), or
// -1 with table code 0. A null name with a non-zero length looks the length
// up as an option ID.
QEL_EXTERN_C int32_t vyr_get_option_index(const char *name, int32_t len, word *tabcode);
// The record of a table code and index, null when out of range.
QEL_EXTERN_C const WYR_OPTION *vyr_record(word tabcode, word index);

// Queries. buf points to the address of the caller's buffer, or with
// WYR_GET_MEMORY receives the address of a new copy; *len gives the room and
// returns the text length.
QEL_EXTERN_C wrcode wyrcgef(const char *name, int32_t namelen, word u1, word u2, word flags,
                            char **buf, int32_t *len, word *source, void *reb);   // wtbl 269
QEL_EXTERN_C wrcode wyrcget(const char *name, int32_t namelen, word u1, word u2, word flags,
                            char **buf, int32_t *len, void *reb);                 // wtbl 265
QEL_EXTERN_C wrcode wyrn6gf(word id, word flags, int64_t *value, word *source,
                            void *reb);                                           // wtbl 407
QEL_EXTERN_C wrcode wyrngef(const char *name, int32_t namelen, word u1, word u2, word flags,
                            double *value, word *source, void *reb);              // wtbl 271
QEL_EXTERN_C wrcode wyrnget(const char *name, int32_t namelen, word u1, word u2, word flags,
                            double *value, void *reb);                            // wtbl 267
// Sets.
QEL_EXTERN_C wrcode wyrcset(const char *name, int32_t namelen, word u1, word u2, word flags,
                            const char *value, int32_t vlen, void *reb);          // wtbl 264
QEL_EXTERN_C wrcode wyrn6st(word id, word flags, word low, word high, void *reb); // wtbl 408
QEL_EXTERN_C wrcode wyrnset(const char *name, int32_t namelen, word u1, word u2, word flags,
                            double value, void *reb);                             // wtbl 266
// Releases text a query returned under WYR_GET_MEMORY.
QEL_EXTERN_C wrcode wyrfree(void *reb, char *text);                               // wtbl 268
// A path-list option as items (system pool copies; release with hyr_free_paths).
QEL_EXTERN_C wrcode hyr_get_paths(const char *name, int32_t namelen, int32_t *count,
                                  char ***items, int32_t **lens);
QEL_EXTERN_C void hyr_free_paths(int32_t count, char **items, int32_t *lens);
enum : int32_t { WYR_MAXPATHS = 256 };

// The option parser: turns an option string into registry entries.
QEL_EXTERN_C wrcode vyr_parse_string(char *text, int32_t len, word source, void *reb);

// ---- end of option registry and option services ----

// ---- Configuration: converters, parser, callbacks, host sources, run mode ----
//
// The value converters share one notation (MIN, MAX, hexadecimal ending in
// X, multipliers K, M, G, T). The tokenizer gives the syntax of option
// strings and configuration files; the parser stores what it reads and runs
// the option callbacks. hyrcfg applies every configuration source in order;
// wyrmode decides the run mode from the pass list.

// Value converters (wtbl 274, 278, 273, 277).
QEL_EXTERN_C wrcode wyrst2l(const char *text, int32_t len, int32_t *value);
QEL_EXTERN_C wrcode wyrst26(const char *text, int32_t len, int64_t *value);
QEL_EXTERN_C wrcode wyrst2d(const char *text, int32_t len, double *value);
QEL_EXTERN_C wrcode wyrspin(word bits, void *reb);
// wyrst2d: MIN, MAX
inline constexpr wrcode WYWDMIN = wrcode(0x2015u);
inline constexpr wrcode WYWDMAX = wrcode(0x2016u);

// Source state of the tokenizer (four words).
struct WYR_SRCSTATE {
  char *start;   // start of the text
  char *pos;     // current position
  char *end;     // end of the text
  word last;     // WYWNSPOP before the first token, 0 after one, WYWPCEOV, WYWPCEOT
};
static_assert(sizeof(WYR_SRCSTATE) == 16);
// Token context (four words).
struct WYR_TOKCTX {
  char *text;          // the token
  int32_t len;
  word flags;          // WYR_TKFORWARD: every call goes to print-vector slot 44
  WYR_SRCSTATE *src;
};
static_assert(sizeof(WYR_TOKCTX) == 16);
enum : word { WYR_TKFORWARD = 0x02, WYR_TKPARSER = 0x01 };
enum : int { YP_STOKEN = 44 };  // print-vector slot of a session layer's tokenizer
// The next token (wtbl 272): 0 with the token, or WYWPCEOV / WYWPCEOT with an
// empty token.
QEL_EXTERN_C wrcode wyrgttk(WYR_TOKCTX *ctx);
// Starts a token context over a text.
QEL_EXTERN_C void wyr_tkinit(WYR_TOKCTX *ctx, WYR_SRCSTATE *src, char *text, int32_t len);
// Why a text ends early: 0 it does not; 1 a quoted string is not closed;
// 2 a comment is not closed; 3 a group in parentheses is not closed. *at
// receives the offset where it begins.
QEL_EXTERN_C int32_t wyr_tkcheck(const char *text, int32_t len, int32_t *at);
// Upper-cases a value in place outside quoted stretches when the record asks
// it (a negative index: always). An unclosed quote ends the start-up.
QEL_EXTERN_C wrcode vyr_normalize(char *text, int32_t len, word tabcode, int32_t index);

// Option callbacks of the registry (box_cb_routines has 58 rows).
enum : int32_t { WYR_NHOSTCB = 58 };
// box_cb_routines: the host table's rows, their indexes looked up by name.
QEL_EXTERN_C const WYR_CBROW *hyr_box_cb_routines(void);
QEL_EXTERN_C wrcode vyr_many_args(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_add_path(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_handle_ins(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_insert(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_set_parse(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_log(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vyr_print(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hx_sslcalistloc(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hx_sslcertloc(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hx_sslcrlloc(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hx_sslpvtkeyloc(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hx_sslpvtkeypass(WYR_CALLBACK *cb);
// Text in the host encoding of file names as a new zero-terminated string of
// 32-bit characters (4 x length + 4 bytes from the system pool).
QEL_EXTERN_C wrcode os2tk(void *handle, const char *text, int32_t len, uint32_t **out);
QEL_EXTERN_C void os2tk_free(uint32_t *s, int32_t len);
inline constexpr wrcode WYENOCONV = wrcode(0x80005878u);

// Host option callbacks: program file, log and listing names, SET, ECHO, FILELOCKS.
QEL_EXTERN_C wrcode hyr_sysin(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hyr_expand(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hyr_store_set(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hyr_echo(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hc_filelocks(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hyr_config_notify(WYR_CALLBACK *cb);
QEL_EXTERN_C void host_nonpc_options(void);
QEL_EXTERN_C void hyrStripQuotes(const char **text, int32_t *len);
// Lock modes that FILELOCKS gives the member engines and the host file layer.
QEL_EXTERN_C word hc_lockmode_engines, hc_lockmode_host;

// Host configuration: applies every source in order (called by vainit).
QEL_EXTERN_C wrcode hyrcfg(int argc, char **argv);
// The parser's hook for a token that names no option: 0 taken, -1 not.
QEL_EXTERN_C int32_t hyr_unknown_option(const char *token, int32_t len, WYR_TOKCTX *ctx,
                                        word source, void *reb);
// Set when any argument is "-objectserver".
QEL_EXTERN_C word objectServermode;
// Set when configuration has finished: options a restricted file set are
// refused to later sets.
QEL_EXTERN_C word hyr_locked;
// Encoding, locale and DBCS resolution at the end of the configuration.
QEL_EXTERN_C wrcode wyrnel(void);
// Their option callbacks, and those of DBCSTYPE, the authentication
// provider domain, the message options and the display.
QEL_EXTERN_C wrcode wyrencodingvalidate(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode wyrlocalevalidate(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode wyrlocalenotify(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode wyrnlscomnotify(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode hyr_dbcstype(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode authprov_v(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vkmsg(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vu_parse_xt(WYR_CALLBACK *cb);
// The option listing of VERBOSE.
QEL_EXTERN_C void hyr_verbose(void);
// The display: set-up (0 or a code), end, and the write-string request
// (a message text on standard output, for a task with a terminal).
QEL_EXTERN_C int vuinit(void);
QEL_EXTERN_C void vuterm(void);
QEL_EXTERN_C wrcode wurdstr(const char *text);

// Run mode.
enum : int32_t {
  WYR_MOBJSRV = 16, WYR_MDMR = 1, WYR_MBATCH = 8, WYR_MWINDOW = 2, WYR_MLINE = 4,
};
QEL_EXTERN_C wrcode wyrmode(WYR_PNODE **list, int32_t *mode, WYR_PNODE **node);  // wtbl 270
QEL_EXTERN_C wrcode hyrmode(int32_t *mode, const char *sysin, int32_t len);       // vtbl 45

// Core option message: the option table descriptor and MAIN's heap pool.
struct WYR_COREMSG {
  WYR_DESC *desc;
  void *heap;
};
static_assert(sizeof(WYR_COREMSG) == 8);
QEL_EXTERN_C void vyr_add_to_core(const char *name, int32_t nlen, const char *value, int32_t vlen);
QEL_EXTERN_C WYR_COREMSG *vyr_create_core_msg(void);


// ---- end of configuration ----


// ---- Statements, option bags, display and user requests (options) ----
//
// A session layer hands the system the words of a statement through its
// token services (print-vector slots 1 to 4): wystmt reads a debugging
// statement with them, and the option-bag handlers read the keywords of a
// file or library assignment. The display block (GCB word 25) is shared
// with the display images; vurrqst asks the user through the display
// image's requestor or in line mode.

// Statement token as the token services give it.
struct YS_TOKEN {
  uint16_t kind;     // YS_T*
  uint16_t len;
  const char *text;  // not zero-terminated; a quoted token keeps its quotes
  word mark;         // set to 1 by a handler on the token it refuses
  word blanks;       // blanks that stood before the token
};
static_assert(sizeof(YS_TOKEN) == 16 && offsetof(YS_TOKEN, text) == 4 &&
              offsetof(YS_TOKEN, mark) == 8);
enum : uint16_t {
  YS_TSPECIAL = 1,   // one of ";", "=", "(", ")", ","
  YS_TNAME = 2,
  YS_TQUOTED = 3,
  YS_TNUMBER = 4,
  YS_TEND = 0xFFBB,  // end of the statement's input
};
// The token services' print-vector slots and calling forms.
enum : int { YP_STKNEXT = 1, YP_STKAFTER = 2, YP_STKQUOTED = 3, YP_STKNUMBER = 4 };
typedef YS_TOKEN *(*ys_next_fn)(void *ctx);                             // 1: the next token, consumed
typedef YS_TOKEN *(*ys_after_fn)(void *ctx, YS_TOKEN *prev, word zero); // 2: the token after prev
                                                                        //    (null: the first), not consumed
typedef int32_t (*ys_quoted_fn)(const YS_TOKEN *t, char *target);      // 3: the text without its quotes
                                                                        //    (target null: only its length)
typedef int32_t (*ys_number_fn)(const YS_TOKEN *t, double *out);       // 4: the value; 0 on success

// Statement dispatcher (wtbl 275) and its table.
inline constexpr wrcode YS_ENOTBUILT = wrcode(0x8000080Au);  // the handler is not built yet
typedef wrcode (*ys_handler_fn)(int32_t count, char **words, char *text, int32_t textlen);
struct YS_STMT {
  const char *name;
  word namelen;
  ys_handler_fn handler;
  word flags;        // YS_FTEXT, YS_FNOWORDS
};
static_assert(sizeof(YS_STMT) == 16);
enum : word { YS_FTEXT = 1, YS_FNOWORDS = 2 };
enum : int32_t { YS_NSTMTS = 5 };
QEL_EXTERN_C const YS_STMT vystmt_handlers[YS_NSTMTS];
QEL_EXTERN_C wrcode wystmt(void *tokctx);

// Option bags: 24-byte records in tables sorted by name.
struct WMPOOL;
struct YB_RECORD;
typedef wrcode (*yb_handler_fn)(YS_TOKEN *keyword, void *tokctx, const YB_RECORD *rec,
                                word unused, WMPOOL *pool, int32_t *count, void *block);
struct YB_RECORD {
  const char *name;
  word namelen;
  word offset;            // of the field in the caller's option block
  word param;             // maximum length, or the address of masks, a range, limits or choices
  yb_handler_fn handler;
  word owner;             // the table owner's second routine word
};
static_assert(sizeof(YB_RECORD) == 24);
struct YB_CHOICE {
  const char *text;       // zero-terminated; null ends the list
  int32_t value;
};
struct YB_RANGE { int32_t min, max; };
struct YB_LIMITS { int32_t maxlen, maxcount; };  // 0 length: no limit
// List value node (16 bytes, from the caller's pool).
struct YB_NODE {
  YB_NODE *next;
  char *value;            // zero-terminated copy (kind 3: the 8-byte double)
  word len;
  word kind;              // YB_K*
};
static_assert(sizeof(YB_NODE) == 16);
enum : word { YB_KTEXT = 2, YB_KNUMBER = 3, YB_KQUOTED = 4 };
inline constexpr wrcode YB_UNKNOWN = wrcode(23u);   // unknown keyword
inline constexpr wrcode YB_BADVALUE = wrcode(24u);  // bad value
QEL_EXTERN_C wrcode vabagopt_search(const char *name, int32_t len, const void *taba, int32_t sizea,
                                    int32_t reca, const void *tabb, int32_t sizeb, int32_t recb,
                                    const YB_RECORD **out);
QEL_EXTERN_C wrcode vabagopt_dobool(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dobooly(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_doflag(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_do_lflag(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_do2flags(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_donumeric(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_do_lnumeric(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dointabbrev(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dostring(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dostring_ptr(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_doxor_choice(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dochoice(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);
QEL_EXTERN_C wrcode vabagopt_dolist(YS_TOKEN *, void *, const YB_RECORD *, word, WMPOOL *, int32_t *, void *);

// Display block (GCB word 25), 44 words; the display images read and write
// it, so the word numbers are an interface.
struct VU_WORD { VU_WORD *next; char *word_; };  // an FSIMMOPT word
typedef int32_t (*vu_request_fn)(int32_t kind, const char *text, const char *title, char *reply,
                                 int32_t *result, int32_t size);
typedef int32_t (*vu_sound_fn)(int32_t a, int32_t b);
typedef void (*vu_term_fn)(void);
struct VUGCB {
  word w0, w1;
  char **devices;          // 2  device names (upper case)
  vu_request_fn request;   // 3  the display image's requestor
  word w4, w5;
  int32_t xargc;           // 6
  char **xargv;            // 7  element 0 empty
  char *xdisplay;          // 8  DISPLAY
  char *dbcslang;          // 9
  char *dbcstype;          // 10 "none" when DBCS is off
  int32_t ndevices;        // 11
  word w12, w13, w14;
  vu_sound_fn sound;       // 15
  word w16;
  vu_term_fn term;         // 17
  word w18_23[6];
  int32_t emupipe[2];      // 24-25 terminal emulator: to its input, from its output
  word w26;
  int32_t emufd3;          // 27
  char *fsdbtype;          // 28
  char *fsimm;             // 29
  VU_WORD *fsimmopt;       // 30
  char *device;            // 31
  word w32_35[4];
  int32_t bdmpipe[2];      // 36-37 batch driver monitor
  word w38, w39;
  word termmode;           // 40 4 while a hidden reply is read
  word indent;             // 41 choice indent: 6
  char *prompt;            // 42 selection prompt
  char *invalid;           // 43 invalid-reply text
};
static_assert(sizeof(VUGCB) == 44 * 4 && offsetof(VUGCB, request) == 3 * 4 &&
              offsetof(VUGCB, xargc) == 6 * 4 && offsetof(VUGCB, ndevices) == 11 * 4 &&
              offsetof(VUGCB, sound) == 15 * 4 && offsetof(VUGCB, term) == 17 * 4 &&
              offsetof(VUGCB, emupipe) == 24 * 4 && offsetof(VUGCB, fsdbtype) == 28 * 4 &&
              offsetof(VUGCB, device) == 31 * 4 && offsetof(VUGCB, bdmpipe) == 36 * 4 &&
              offsetof(VUGCB, termmode) == 40 * 4 && offsetof(VUGCB, invalid) == 43 * 4);
static inline VUGCB *vu_gcb() { return v_global_gcb_anchor ? gcb_ptr<VUGCB>(GCB_DISPLAY) : nullptr; }
enum : word { VU_HIDDEN = 4, VU_INDENT = 6 };
enum : int32_t {
  VU_TOOLKIT_MAX = 5,       // characters after "QEL" in a toolkit image name
  VU_MAXWORDS = 512,        // words legacy_vvargv splits at most
};
QEL_EXTERN_C int32_t vu_trans_option(char (*names)[8], int32_t *modules);
QEL_EXTERN_C int32_t legacy_vvargv(const char *option, char ***words);
QEL_EXTERN_C int32_t vuread(char *buf, int32_t len);
QEL_EXTERN_C int32_t vursnd(int32_t a, int32_t b);                     // wtbl 217
QEL_EXTERN_C int32_t vuwrite(const char *buf, int32_t len);
QEL_EXTERN_C wrcode vustbdm(void);

// User requests.
inline constexpr wrcode VU_EREQUEST = wrcode(0x8000480Eu);  // the requestor's failure
enum : int32_t {
  VU_LINE = 61, VU_TOTAL = 1024, VU_CHOICES = 36, VU_REPLY = 80,
  VU_MSGCOMP = 17, VU_MPROMPT = 110, VU_MINVALID = 111,
};
QEL_EXTERN_C wrcode vurrqst(int32_t kind, const char *text, const char *title, char *reply,
                            int32_t *result, int32_t size);            // wtbl 216
QEL_EXTERN_C void vurrqst_init(void);
QEL_EXTERN_C int32_t vu_get_reply(char *buf, int32_t size);
QEL_EXTERN_C wrcode vt_cntlc_req(int32_t kind, const char *text, const char *title, char *reply,
                                 int32_t *result);
QEL_EXTERN_C int32_t SetTermEcho(int32_t on);
QEL_EXTERN_C int32_t WriteTerm(const char *buf, int32_t len);
QEL_EXTERN_C int32_t ReadTerm(char *buf, int32_t len);

// ---- end of statements, option bags, display and user requests ----
