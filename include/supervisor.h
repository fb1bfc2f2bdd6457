// Supervisor: process start, global control block, kernel-library bridge,
// start-up and shut-down, service vectors and images, return codes: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
#include "zn.h"

// ---- Process start, the kernel thread and the global control block ----

#include <sys/types.h>

// Patchable installation fields: complete environment entries in the
// executable's data, 1,044 bytes each, that an installer overwrites in place.
enum : int { QEL_INSTALL_FIELD = 1044 };
QEL_EXTERN_C char install_znpath[QEL_INSTALL_FIELD];   // "Install_ZNPATH=" flag, directory list
QEL_EXTERN_C char default_options[QEL_INSTALL_FIELD];  // "ZN_Default_Options=0"
QEL_EXTERN_C char UsrLocalQel[QEL_INSTALL_FIELD];      // "Install_Directory=" flag, root

// The kernel library's handle: 0 before the boot and after the destroy.
QEL_EXTERN_C zn_handle *Exported_ZNHandle;

// The start block, in main's frame, handed to the kernel thread.
struct qel_start_block {
  int argc;
  char **argv;
  uint32_t stack;  // "host.startingstacksize" as read from the library
};
static_assert(sizeof(qel_start_block) == 12 && offsetof(qel_start_block, stack) == 8);

// The boot search block.
enum : int { BK_ERRTEXT = 256 };
struct bk_search_block {
  zn_boot_fn entry;         // the library's "znBoot"
  void *loader;             // its dlopen handle
  char errtext[BK_ERRTEXT]; // the search's error text
  int errlen;
};

// The library's file name and the kernel thread's fixed part of its stack.
#define QEL_ZN_LIBRARY "znmk.so"
#define QEL_KERNEL_THREAD "The QEL System V9"
#define QEL_EXIT_EVENT "Qel Exit Event"
enum : uint32_t { QEL_KERNEL_STACK = 524288 };

// Process start.
QEL_EXTERN_C zn_handle *boot_threaded_kernel(int argc, char **argv);
QEL_EXTERN_C zn_handle *znBoot(int argc, char **argv, char *errbuf, int *errlen);
QEL_EXTERN_C int bk_find_zn(int argc, char **argv, bk_search_block *sb);
QEL_EXTERN_C int bk_load_znmk(const char *list, bk_search_block *sb);
QEL_EXTERN_C void znloaded(void);
QEL_EXTERN_C void znextent(zn_handle *h);
QEL_EXTERN_C int znDestroy(zn_handle *h);
QEL_EXTERN_C int znWait(void *obj, int n, void **objects, int *index, int flag, int timeout);
QEL_EXTERN_C int znLogBootFailure(const char *text, int len);
QEL_EXTERN_C zn_thread *znStartQel(zn_handle *h, qel_start_block *sb, zn_event *exit_event);
QEL_EXTERN_C void start_qel_system(void *start_block);
QEL_EXTERN_C [[noreturn]] void htgot_stack(void *stack_base, uint32_t stack_len, qel_start_block *sb);
QEL_EXTERN_C [[noreturn]] void vvmain(int argc, char **argv);
QEL_EXTERN_C [[noreturn]] void qel_exit_thread(int code);
QEL_EXTERN_C [[noreturn]] void haexit(int code);
QEL_EXTERN_C zn_handle *hagetznhandle(void);
QEL_EXTERN_C char *haqelrt(void);

// Host routines of process state.
QEL_EXTERN_C int hv_sysopen(const char *path, int flags, mode_t mode);
QEL_EXTERN_C int habort(void);
QEL_EXTERN_C int hainitbc(void);
QEL_EXTERN_C wrcode haignbg(struct WYR_CALLBACK *cb);  // notify routine of QELINFG
QEL_EXTERN_C void hiterm(void);

// VAGC word 9 (host state flags) and word 10 (flags).
enum : word {
  VAGC9_BACKGROUND = 0x40000000u,  // bit 30: the system runs in the background
  VAGC9_HITERM = 0x80000000u,      // bit 31: habort calls the image termination hook
  VAGC10_STARTED = 0x80000000u,    // bit 31: start-up completed
  VAGC10_DROPPV = 0x10000000u,     // bit 28: the trace facility has the print vector go at shut-down
  VAGC11_QUEUED = 0x80000000u,     // bit 31: run-time trace lines are queued
};
enum : int { PRINTV_CONSOLE = 58 };  // print-vector slot of the console writer

// The anchors.
QEL_EXTERN_C void vvvsgcb(word *gcb);
QEL_EXTERN_C void vvvspidb(void *pidb);
QEL_EXTERN_C void vvvsgp(word *gcb, void *pidb);

// The start-up order, the main road and the shut-down order.
QEL_EXTERN_C void vainit(int argc, char **argv, const char *main_image);
QEL_EXTERN_C void vamain(void);
QEL_EXTERN_C [[noreturn]] void vaterm(int code);

// Powers of ten, 10^0 to 10^308 (GCB word 20).
enum : int { VV_POW10_COUNT = 309 };
QEL_EXTERN_C const double vvzpow10[VV_POW10_COUNT];

// The fixed blocks: one region of vvmain's frame, zeroed, the GCB at its top
// and every block below it. Each block has a reserved room in words; the
// owner of a block whose layout outgrows its room raises the figure here
// (a static_assert beside the block's struct keeps them in step).
enum : int {
  VV_ROOM_PRINTV = 64,     // print vector (the messages of options/)
  VV_ROOM_EXTANCH = 21,    // extension anchors
  VV_ROOM_VCGCB = 256,     // data libraries "VC_GCB"
  VV_ROOM_VIGCB = 64,      // image management
  VV_ROOM_VMGCB = 256,     // memory manager "VM_GCB  "
  VV_ROOM_TGCB = 512,      // task manager
  VV_ROOM_DISPLAY = 128,   // display block
  VV_ROOM_VXGCB = 128,     // external I/O
  VV_ROOM_VZGCB = 128,     // utilities "VZ_GCB  "
  VV_ROOM_YRGCB = 128,     // option registry
  VV_ROOM_TXGCB = 256,     // transcoding
  VV_ROOM_VAGC = VAGC_WORDS,
  VV_ROOM_TRLETTERS = 64,  // trace letter table (256 bytes)
  VV_ROOM_CGCB = 128,      // code generator
  VV_ROOM_TRACE = 128,     // trace block
  VV_ROOM_HXGCB = 128,     // host I/O
  VV_ROOM_HCGCB = 128,     // member engines
  VV_ROOM_PIDB = 40,       // the executable's image descriptor (34 words)
  VV_ROOM_DEMAND = 515,    // the demand vector (slots 0 to 511)
  VV_ROOM_BLK54 = 16,      // laid out, read by nobody
  VV_ROOM_BLK76 = 8,       // laid out, read by nobody
  VV_ROOM_MAIN_TCB = 512,  // storage of the kernel thread's task block "MAIN"
  VV_ROOM_MAIN_WORK = 256, // the work area that goes with it
  VV_ROOM_HOST_REB = 256,  // storage of the run environment "HOST"
  VV_SESSION_TABLES = 5,   // to-transport, from-transport, upper, lower, class
};
enum : int { VZ_TABLE_PTRS = 3 };  // VZ_GCB words 3-7 point at the five session tables

struct VV_FIXED {
  word printv[VV_ROOM_PRINTV];
  word extanch[VV_ROOM_EXTANCH];
  word vcgcb[VV_ROOM_VCGCB];
  word vigcb[VV_ROOM_VIGCB];
  word vmgcb[VV_ROOM_VMGCB];
  word tgcb[VV_ROOM_TGCB];
  word display[VV_ROOM_DISPLAY];
  word vxgcb[VV_ROOM_VXGCB];
  word vzgcb[VV_ROOM_VZGCB];
  word yrgcb[VV_ROOM_YRGCB];
  word txgcb[VV_ROOM_TXGCB];
  word vagc[VV_ROOM_VAGC];
  word trletters[VV_ROOM_TRLETTERS];
  word cgcb[VV_ROOM_CGCB];
  word trace[VV_ROOM_TRACE];
  word hxgcb[VV_ROOM_HXGCB];
  word hcgcb[VV_ROOM_HCGCB];
  word pidb[VV_ROOM_PIDB];
  word demand[VV_ROOM_DEMAND];
  word blk54[VV_ROOM_BLK54];
  word blk76[VV_ROOM_BLK76];
  word main_tcb[VV_ROOM_MAIN_TCB];
  word main_work[VV_ROOM_MAIN_WORK];
  word host_reb[VV_ROOM_HOST_REB];
  word modowner[QEL_MODULES];
  qname8 modname[QEL_MODULES];
  word vectors[QEL_MODULES];
  unsigned char session[VV_SESSION_TABLES][256];
  word gcb[GCB_WORDS];  // at the top of the region
};
static_assert(sizeof(VV_FIXED) % 4 == 0);
static_assert(offsetof(VV_FIXED, gcb) + sizeof(word) * GCB_WORDS == sizeof(VV_FIXED),
              "the GCB is at the top of the region");

// The region while the kernel thread runs (set by vvmain with the anchors).
QEL_EXTERN_C VV_FIXED *vv_fixed_area;
// Lays out the region: zeroes it and stores the block pointers of the GCB
// and the words the layout owns. vvmain calls it; tests may too.
QEL_EXTERN_C void vvlayout(VV_FIXED *area);

// ---- end of process start ----

// ---- Atomic operations and kernel-side services ----
// Lock-free word operations (each one locked read-modify-write, sequentially
// consistent) and a lock-free stack whose items carry a link word at a fixed
// offset; bit 0 of the head marks a pop in progress. The kernel-side
// services hand values to the kernel library or read its counters.
extern "C" {
int znAtomicInit(volatile word *w, word value);
int znAtomicDestroy(volatile word *w);
int znAtomicSet(volatile word *w, word expected, word value);  // 1 when swapped
word znAtomicAdd(volatile word *w, word n);                    // the new value
word znAtomicAnd(volatile word *w, word mask);
word znAtomicOr(volatile word *w, word mask);
word znAStackPush(volatile word *head, void *item, int linkoffset);  // the previous head
void *znAStackPop(volatile word *head, int linkoffset);               // 0 when empty

void qkmClearHighWaterMark(void);
word qkmGetHighWaterMark(void);
word qkmGetSysHighWaterMark(void);
int qkGetGlobalCounters(word *out5);
int qkEnableGlobalCounters(void);
int qkDisableGlobalCounters(void);
int qkSetAttentionNotify(void (*routine)(void));
void qkm_debug_nomem_abort(void);
int qkm_dump_vm_list(void);
int bktThreadInit(void *value);
int zntSetSignalHandlers(void *array);
int zntSetAsyncThreadId(zn_thread *t);
int zntClearAsyncThreadid(void);
int zntConfigureSignals(int a, int b);
int BKT_pid_status(int pid, int second);
int BKT_cancel_pid(int pid);
int BKT_unknown_pid_notify(void (*routine)(int pid, int status));
int bkzfloat(void);  // the previously enabled floating-point exceptions
}
inline constexpr wrcode ZN_EKEYSET = wrcode(0x803FC209u);
static inline zn_handle *qk_handle() { return qp<zn_handle>(v_global_gcb_anchor[GCB_ZNHANDLE]); }

// ---- end of atomic operations ----

// ---- Return-code lists ----
// Every task keeps a list of the codes its services recorded (wradle), each
// with the message inserts that were set just before (wrmksub). Entries share
// reference-counted insert blocks; frames ("WRFL") carry a list from one task
// to another, for instance with an event post. A held list (hold flag 1)
// ignores wrmksub and wradle.
struct WTTCB;
struct WMPOOL;
struct WTREB;

// Return codes of the lists.
inline constexpr wrcode WR_NOENTRY = wrcode(0x801u);        // note: no such entry or insert
inline constexpr wrcode WR_EMPTY = wrcode(0x4001u);         // note: empty list
inline constexpr wrcode WR_REUSED = wrcode(0x4002u);        // note: an entry was reused because the list or frame was full
inline constexpr wrcode WR_NOTFRAME = wrcode(0x80004003u);  // not a frame

// The return-code block (GCB word 38), in the block's own private pool.
struct WR_GCB {
  WMPOOL *statepool;  // 0 task states (fixed elements, 50 at first, 25 more)
  WMPOOL *pool;       // 1 private pool of the block and of every insert block
  void *nls;                 // 2 the kernel library's language object
  void *outconv;             // 3 the session's output converter
  void *registry[2];         // 4-5 the journal registry objects (message, registration)
  void *dumprtn;             // 6 the routine that moves journal lines into the list
};
static_assert(sizeof(WR_GCB) == 7 * 4 && offsetof(WR_GCB, registry) == 16 &&
              offsetof(WR_GCB, dumprtn) == 24);

// The words of an entry that readers get (wrgtlet, wrgtlef): entry words 4 to 11.
struct WR_ENTINFO {
  word inslen;     // 4 length of the insert data in bytes
  uint8_t *insblk; // 5 the insert block, null without inserts
  int32_t index;   // 6 index in the list (the oldest 0, each next one higher)
  wrcode code;     // 7 the return code
  word extra[4];   // 8-11 copied along with the entry
};
static_assert(sizeof(WR_ENTINFO) == 8 * 4);

// One entry, 12 words: in a circular doubly linked list reached through its
// oldest entry; spares are linked through word 0.
struct WR_ENTRY {
  WR_ENTRY *next;       // 0
  WR_ENTRY *prev;       // 1
  word blksize;         // 2 size of the insert block in bytes
  word *count;          // 3 address of the insert block's reference count
  WR_ENTINFO info;      // 4-11
};
static_assert(sizeof(WR_ENTRY) == 48 && offsetof(WR_ENTRY, count) == 12 &&
              offsetof(WR_ENTRY, info) == 16);

// A task's return-code state, hung from its task block.
struct WR_TASK {
  word hold;            // 0 1 while recording is held or a list service works on the list
  word unused;          // 1
  WR_ENTRY *current;    // 2 where wrmksub puts inserts; its index is the last index + 1
  WR_ENTRY *list;       // 3 the list, through its oldest entry
  WR_ENTRY *spares;     // 4 spare entries
};
static_assert(sizeof(WR_TASK) == 20);

// A frame, in the pool of a run environment and chained from its resource slot 3.
struct WRFL {
  char eye[4];          // 0 "WRFL"
  WRFL *next;           // 1 next frame of the same run environment
  WTREB *reb;           // 2 owning run environment
  WMPOOL *pool;  // 3 pool of the frame and its entries
  WR_ENTRY *list;       // 4 the entries, through the oldest
  WR_ENTRY *spares;     // 5 spare entries
  int32_t capacity;     // 6 spares kept when emptied (at least 3)
};
static_assert(sizeof(WRFL) == 28 && offsetof(WRFL, capacity) == 24);

// The return-code block; null before the anchor is set or the block is made
// (the block carries no eye-catcher: its words are fixed).
static inline WR_GCB *wr_gcb() { return v_global_gcb_anchor ? gcb_ptr<WR_GCB>(GCB_WRGCB) : nullptr; }
// The checked view of a frame handed to a frame service: null unless it
// carries "WRFL" (the services then answer WR_NOTFRAME).
static inline WRFL *wr_frame(const void *p) { return qel_block<WRFL>(p, "WRFL"); }

extern "C" {
// Services (supervisor vector slots in the comments).
wrcode wrmksub(int n, ...);                                   // 144: n pairs (address, length)
void wradle(wrcode code);                                     // 132
int wrholds(int mode);                                        // 140: 0/1 set, 2 query
wrcode wrgtlet(int32_t i, WR_ENTINFO **out);                  // 138
wrcode wrlstlt(int32_t *last);                                // 143
wrcode wrgtsub(const WR_ENTINFO *entry, int32_t k, const void **addr, int32_t *len);  // 139
wrcode wrinlf(WRFL **out, int32_t capacity, WTREB *reb);      // 141
wrcode wrclrlf(WRFL *frame);                                  // 134
wrcode wrfrlf(WRFL *frame);                                   // 136
wrcode wrcpl(wrcode code, WRFL *frame);                       // 135
wrcode wrgtlef(WRFL *frame, int32_t i, WR_ENTINFO **out);     // 137
wrcode wrlstlf(WRFL *frame, int32_t *last);                   // 142
wrcode wrcatlt(WRFL *frame);                                  // 133
wrcode wrrepl(WRFL *frame, wrcode *code);                     // 145
wrcode wrtcpl(word task);                                     // 146: task id, 1 the running task

// Start-up, shut-down and the task and environment ends.
wrcode wrinit(void);
void wrterm(void);
wrcode wrtinit(WTTCB *task);
void wrtterm(WTTCB *task);
void wrrterm(WTREB *reb);
void wrfretl(WTTCB *task);
wrcode wrgette(WTTCB *task, WR_ENTRY **out);
wrcode cpyle(const WR_ENTRY *entry, wrcode code, WRFL *frame);
}

// ---- end of return-code lists ----

// ---- Service vectors, stubs, demand loading and images ----
// A service vector as stored: three header words, then slot 0, 1, ...; the
// vector table (GCB word 0) holds each module's base, the address behind the
// header. Slot 1 is the module's termination routine.
struct WTTCB;
struct WTREB;
struct WMPOOL;
enum : int {
  VI_VHEADER = 3,          // header words before slot 0
  VI_WTBL_SLOTS = 410,     // wtbl: slots 0 to 409
  VI_VTBL_SLOTS = 54,      // vtbl: slots 0 to 53
  VI_DEMAND_SLOTS = 512,   // the demand vector leads slots 0 to 511 to hidmand
  VI_DEMAND_WORDS = VI_DEMAND_SLOTS + 3,  // two zero words, the spare slot -1, the slots
};
static_assert((int)VV_ROOM_DEMAND >= (int)VI_DEMAND_WORDS, "the demand vector must fit its room");

// Image information record: the 96 bytes an image's mcn_main returns.
#define VI_INFO_MARKER "QEL_Image_Information="
enum : uint32_t { VI_INFO_MAGIC = 0xB0BDEBEDu, VI_INFO_MODLIST = 8u };
struct VI_MODENTRY;
struct VI_INFO {
  char marker[24];          // 0 the marker text, zero-filled
  uint32_t magic;           // 24
  uint32_t flags;           // 28 VI_INFO_MODLIST required
  char version[6];          // 32
  char release[18];         // 38
  char date[28];            // 56
  VI_MODENTRY **modules;    // 84 module entries, ended by 0
  uint32_t zero[2];         // 88
};
static_assert(sizeof(VI_INFO) == 96 && offsetof(VI_INFO, magic) == 24 &&
              offsetof(VI_INFO, release) == 38 && offsetof(VI_INFO, date) == 56 &&
              offsetof(VI_INFO, modules) == 84);

// A module's entry point: called with (0, 0) it exports the module's vector.
typedef int (*vi_modentry_fn)(word a, word b);
// Module entry, in the image's memory.
struct VI_MODENTRY {
  word w0, w1, w2;          // 0-2 the image's own
  char name[8];             // 3-4 lower case, blank padded
  word flags;               // 5 0x20 unloadable; all bits go to the descriptor's flags
  vi_modentry_fn entry;     // 6
  word apptype;             // 7
  word w8, w9;              // 8-9
  word cntlc;               // 10 value for the task manager (vigcntlc)
};
static_assert(sizeof(VI_MODENTRY) == 44 && offsetof(VI_MODENTRY, entry) == 24 &&
              offsetof(VI_MODENTRY, cntlc) == 40);

// Application (load) types; 5 to 7 are plain shared libraries.
enum : word { VI_CAP = 1, VI_ENG = 2, VI_PROC = 3, VI_CAPUS = 4, VI_OS = 5, VI_OSALT = 6, VI_RES = 7 };
static inline bool vi_plain(word type) { return type >= VI_OS && type <= VI_RES; }

struct IDB;
// Image descriptor, one per loaded image, per module of an image and per
// named sub-image; handed to every image's mcn_main, so its words are fixed.
struct PIDB {
  PIDB *prev, *next;        // 0-1 the chain
  char *path;               // 2 the image file's path (path pool)
  word codestart;           // 3 first byte of the image's mapped segments
  word codesize;            // 4
  word w5, w6;              // 5-6
  char name[8];             // 7-8 lower case for ordinary images
  word w9, w10;             // 9-10
  PIDB *sub;                // 11 first sub-image (main) or next sibling (sub-image)
  PIDB *subprev;            // 12 previous sibling (sub-image)
  PIDB *main;               // 13 main descriptor of a sub-image, 0 in a main one
  IDB *uses;                // 14
  vi_modentry_fn entry;     // 15 the module's entry point
  word flags;               // 16 VI_P* below and the module entry's flags
  word sem[3];              // 17-19 the load semaphore
  word w20, w21, w22;       // 20-22
  VI_INFO *info;            // 23
  word w24;                 // 24
  VI_MODENTRY *modentry;    // 25 the module entry that matched the name
  word w26, w27, w28, w29;  // 26-29
  void *loader;             // 30 the loader handle
  VI_INFO *(*mcn_main)(word *gcb, PIDB *pidb);  // 31
  word w32;                 // 32
  word type;                // 33 the application type asked for
};
static_assert(sizeof(PIDB) == 34 * 4 && offsetof(PIDB, name) == 28 && offsetof(PIDB, uses) == 56 &&
              offsetof(PIDB, flags) == 64 && offsetof(PIDB, info) == 92 &&
              offsetof(PIDB, modentry) == 100 && offsetof(PIDB, loader) == 120 &&
              offsetof(PIDB, type) == 132);
static_assert((size_t)VV_ROOM_PIDB * 4 >= sizeof(PIDB));
enum : word { VI_PPERM = 2, VI_PDEMAND = 4, VI_PSUBNAME = 16, VI_PUNLOAD = 32, VI_MUNLOAD = 0x20 };

// Use record: ties a descriptor to a task or a run environment.
struct IDB {
  PIDB *pidb;               // 0
  word owner;               // 1 task id (1 the running task) or run environment
  word module;              // 2 0 when not tied to one
  IDB *dnext;               // 3 next use of the same descriptor
  IDB *onext;               // 4 next use of the same owner
  word kind;                // 5 VI_K* below
};
static_assert(sizeof(IDB) == 24);
enum : word { VI_KLOAD = 0, VI_KTASKADDR = 0x10001, VI_KREBADDR = 0x20001 };

// Search-path node: the directory text with "/" and room for a name behind it.
struct VI_PATHNODE {
  VI_PATHNODE *next;
  uint16_t len;
  uint16_t room;
  char text[4];             // runs on: the text, then room for 8 characters and a zero
};

// The image management block (GCB word 22).
struct VI_GCB {
  WMPOOL *pidbpool;         // 0 descriptors
  WMPOOL *idbpool;          // 1 use records
  WMPOOL *pathpool;         // 2 paths and the search-path list
  PIDB *chain;              // 3 the executable's own first
  word loadmem;             // 4 total memory of loaded images
  word loadmemsize;         // 5 the LOADMEMSIZE limit
  VI_PATHNODE *paths;       // 6
  word flags;               // 7 VI_F* below
  word w8, w9;              // 8-9
  WMPOOL *bundlepool;       // 10
  word nloaded;             // 11 images loaded with the dynamic loader
  word bundles;             // 12
  word listflags;           // 13
};
static_assert(sizeof(VI_GCB) == 14 * 4 && offsetof(VI_GCB, paths) == 24 &&
              offsetof(VI_GCB, nloaded) == 44);
static_assert((size_t)VV_ROOM_VIGCB * 4 >= sizeof(VI_GCB));
enum : word { VI_FIMGUNLOAD = 1, VI_FNOIMGUNLOAD = 2, VI_FTTERMROLLOUT = 4 };
static inline VI_GCB *vi_gcb() { return gcb_ptr<VI_GCB>(GCB_VIGCB); }

// Return codes of image management (component 5).
inline constexpr wrcode WIWINUSE = wrcode(0x2801u); // still in use (warning)
inline constexpr wrcode WIWNFND = wrcode(0x2802u); // not found (warning)
inline constexpr wrcode WIENFND = wrcode(0x80002802u);
inline constexpr wrcode WIESUBEX = wrcode(0x80002803u);
inline constexpr wrcode WIENOMOD = wrcode(0x80002804u);
inline constexpr wrcode WIENOIDB = wrcode(0x80002805u);
inline constexpr wrcode WIENOSYM = wrcode(0x80002806u);
inline constexpr wrcode WIEOTHER = wrcode(0x80002807u);
inline constexpr wrcode WIETYPE = wrcode(0x80002808u);
inline constexpr wrcode WIENCOMP = wrcode(0x80002809u);
inline constexpr wrcode WIEINUSE = wrcode(0x8000280Au);
inline constexpr wrcode WIEMFILE = wrcode(0x8000280Bu);
inline constexpr wrcode WIELOAD = wrcode(0x8000880Cu);
inline constexpr wrcode WIELOADC = wrcode(0xC0002804u);
inline constexpr wrcode WTEBRIDGE = wrcode(0x80003001u); // a call into a module without an installed image

// Fixed module numbers.
enum : int {
  VI_MWTBL = 0, VI_MVTBL = 1, VI_MWZX = 2, VI_MWZS = 4, VI_MHTTP = 20, VI_MWZTX = 21,
  VI_MCODEGEN = 29, VI_MWOB = 326, VI_MWGP = 346, VI_MWQS = 443,
};

extern "C" {
// The two vectors of the executable, as stored (header words first).
extern word wtbl[VI_VHEADER + VI_WTBL_SLOTS];
extern word vtbl[VI_VHEADER + VI_VTBL_SLOTS];
// The demand bridge: the routine in every slot of the demand vector. It is
// entered from a stub or a vector call with the module in %eax and the slot
// in %edx, and is not callable from C.
void hidmand(void);

int hiexprt(int module, word *vector, PIDB *pidb);                          // wtbl 71
int wideprt(int module);                                                    // wtbl 79
int viinbc(void);
int hiinbc(void);
int vvidlod(int module, const char *service);
[[noreturn]] void vvisigb(const char *name, int module, wrcode code);
int httpStart(void *argument);
int httpStop(void);

int wiloadv(IDB **out, const char *name, word unused, word type, word module, word task);  // 85
int wiinstl(int module, const char *name, word flags);                      // wtbl 84
int wifind(const char *name, word unused);                                  // wtbl 80
int wisfind(const char *name);                                              // wtbl 88
int wis2idb(IDB **out, int module);                                         // wtbl 87
int vid2g(word address, word *out, word task, PIDB *pidb);                  // wtbl 72
int vidv2g(const word *src, word *out, int count, word task, PIDB *pidb);   // wtbl 74
int vir2g(word address, word *out, WTREB *reb, PIDB *pidb);                 // wtbl 76
int virv2g(const word *src, word *out, int count, WTREB *reb, PIDB *pidb);  // wtbl 77
int viidb2g(IDB *use, word *entry);                                         // wtbl 81
int viname(const char *name, vi_modentry_fn entry, VI_MODENTRY *modentry, PIDB *main);  // 75
int widelet(IDB *use, word flag);                                           // wtbl 78
int wiinfo(IDB *use, word *out10);                                          // wtbl 83
int hiidb2f(IDB *use, const char *symbol, void **address);                  // vtbl 12
int hiidb2h(IDB *use, void **handle);                                       // vtbl 13
char *hipath(const char *name, int *length, int *fd, word type, wrcode *code);  // vtbl 14
word vigcntlc(IDB *use);
int vipcinpidb(PIDB *pidb, word address);
PIDB *vipcgtpidb(word address);
int viinit(void);
int hiinit(void);
int hiinit2(void);
void viterm(void);
int vitterm(void *task);
int virterm(void *reb);
int virthf(int kind);
wrcode vio_loadmemsize(struct WYR_CALLBACK *cb);
// Internals shared by the image files.
int hiload(const char *path, PIDB *pidb, VI_INFO *(**entry)(word *, PIDB *));
int hipurge(PIDB *pidb);
int vviunld(PIDB *pidb, word flag);
int vvipurg(PIDB *pidb);
void vvilder(PIDB *pidb);
PIDB *vvilkup(const char *name8);
PIDB *vvifake(PIDB *main, VI_MODENTRY *m);
// The executable's own image entry and record.
VI_INFO *mcn_main(word *gcb, PIDB *pidb);
}

// The record of a named vector slot whose service this system does not
// provide (vislot.inc): a flag set once its note is on the console, then
// the note "NOTE:  SERVICE NAME IS NOT AVAILABLE.", zero-terminated.
struct VI_UNAVAILABLE {
  volatile word noted;
  char note[4];             // runs on
};
// The answer of such a slot: W_ENOSUP, with the note the first time.
extern "C" wrcode vi_unavailable(VI_UNAVAILABLE *slot);

// ---- end of service vectors and images ----

// ---- Start-up and shut-down orders, crash road ----
// vainit, vamain and vaterm are declared with the process start above.
inline constexpr wrcode VA_EPREINIT = wrcode(0x80007001u);  // a step failed for want of memory (or the host layer's pre-initialisation)
inline constexpr wrcode VA_EMSGLIB = wrcode(0x80007019u);   // the message library did not initialise
inline constexpr wrcode VA_EOSERR = wrcode(0x80007017u);    // an operating-system error, errno as insert
// Exit codes of the orders.
enum : int { VA_XNOIMAGE = 12, VA_XSTARTUP = 13, VA_XMERGE = 14, VA_XCRASH = 5, VA_XKTASK57 = 57 };
extern "C" {
void vainitbc(int argc, char **argv);
int wobinit(void);
void vacrash(void);
[[noreturn]] void vacrash_no_tb(void);
// The object image's termination (module 326, slot 25), through its stub.
int wobterm(void);
int _wobterm_326_25(void);
}

// The crash road of vacrash and vacrash_no_tb: with or without the traceback.
void va_crash_road(bool traceback);

// ---- end of start-up and shut-down orders ----

// ---- Diagnostic traces, communications and the supervisor's option callbacks ----
// The run-time trace (RTRACE, RTRACELOC) and the diagnostic trace
// (QELTRACE...) of this system: the option callbacks accept their values,
// the trace services record nothing and answer 0.
struct WYR_CALLBACK;
extern "C" {
void vatrhlt(void);                                             // holds the trace until configuration
void vatrres(void);                                             // resumes it after configuration
int vartrcs(void);                                              // start-up: the RTRACELOC file
void vartrcf(void);                                             // shut-down: the trace file
void vartrct(int kind, const char *text1, const char *text2);   // a trace line of a file event
wrcode vartrce(WYR_CALLBACK *cb);    // RTRACE
wrcode vartrcl(WYR_CALLBACK *cb);    // RTRACELOC
wrcode vatrcls(WYR_CALLBACK *cb);    // QELTRACE
wrcode vatrloc(WYR_CALLBACK *cb);    // QELTRACELOC
wrcode vatrtxt(WYR_CALLBACK *cb);    // QELTRACETEXT
wrcode vatrsuf(WYR_CALLBACK *cb);    // STSUFFIX
wrcode vacdeo(WYR_CALLBACK *cb);     // CDE
wrcode hiopt_purge(WYR_CALLBACK *cb);    // PURGE
wrcode hiopt_widebug(WYR_CALLBACK *cb);  // WIDEBUG

// Communications (module 443 is its socket image): start-up, shut-down and
// the task and environment ends, and the idle hook of the socket tasks.
int vqinit(void);
void vqterm(void);
int vqtterm(void *task);
int vqrterm(void *reb);
void wqskidle(void);
// The stubs of module 20 (the web server image), slots 2 and 3.
int wqhstrt(void *argument);
int wqhstop(void);
}

// ---- end of diagnostic traces and communications ----

// ---- Reclaim hooks and the out-of-resources dialogue ----
// Resource kinds handed to the hooks: 1 images, 2 memory, 4 disk space,
// 16 file opens. The hook mask selects components, one bit each, called in
// the order of the table in varthst.cpp.
enum : uint32_t {
  VA_RKIMAGE = 1u, VA_RKMEMORY = 2u, VA_RKDISK = 4u, VA_RKFILES = 16u,
  VA_HKDATALIB = 1u, VA_HKMSGQ = 4u, VA_HKIMAGES = 8u, VA_HKMSGLIB = 16u, VA_HKMEMORY = 32u,
  VA_HKRETCODE = 64u, VA_HKTASKS = 128u, VA_HKDISPLAY = 256u, VA_HKEXTIO = 512u,
  VA_HKUTIL = 1024u,
  // Flag values of the dialogue's request word.
  VA_RQFIRST = 0x100u, VA_RQLAST = 0x40u, VA_RQENDS = 0x2000u,
};
enum : int { VA_PV_DISPLAY = 25 };  // print-vector slot of the display request block

// The display layer's request block (print-vector slot 25): a plain ECB the
// display task waits on, then the words exchanged.
struct VADISPREQ {
  word ecb[5];          // 0-4  the display task's ECB (a WTECB)
  word count;           // 5    1
  word request;         // 6    resource kind with VA_RQ* flags
  const char *text;     // 7    "OUT OF RESOURCES"
  word answer;          // 8    written by the display layer
  word status;          // 9    written by the display layer (WTSABORT: recovery off)
};
static_assert(sizeof(VADISPREQ) == 40 && offsetof(VADISPREQ, count) == 20 &&
              offsetof(VADISPREQ, answer) == 32 && offsetof(VADISPREQ, status) == 36);
typedef uint32_t (*va_retry_fn)(void *arg);
extern "C" {
uint32_t vartcor(uint32_t kind, va_retry_fn retry, void *arg);  // vtbl 43
uint32_t varthst(uint32_t kind, uint32_t mask);                 // vtbl 44
uint32_t varthnc(uint32_t kind, uint32_t mask, va_retry_fn retry, void *arg);
uint32_t vartsm(uint32_t request);
int vartuse(void);
}
// The stages of the dialogue, with the routine that asks the user (vartsm
// for vartcor).
typedef uint32_t (*va_ask_fn)(uint32_t request);
uint32_t va_dialogue(uint32_t kind, va_retry_fn retry, void *arg, va_ask_fn ask);
// ---- end of reclaim hooks and the out-of-resources dialogue ----
