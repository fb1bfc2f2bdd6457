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
QEL_EXTERN_C int haignbg(word *callback_record);  // the nine-word option callback record
QEL_EXTERN_C void hiterm(void);

// VAGC word 9 (host state flags) and word 10 (flags).
enum : word {
  VAGC9_BACKGROUND = 0x40000000u,  // bit 30: the system runs in the background
  VAGC9_HITERM = 0x80000000u,      // bit 31: habort calls the image termination hook
  VAGC10_STARTED = 0x80000000u,    // bit 31: start-up completed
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
  VV_ROOM_PRINTV = 64,     // print vector (Part of options/messages)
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
  VV_ROOM_DEMAND = 350,    // the demand vector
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
enum : uint32_t { ZN_EKEYSET = 0x803FC209u };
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
enum : uint32_t {
  WR_NOENTRY = 0x801u,       // note: no such entry or insert
  WR_EMPTY = 0x4001u,        // note: empty list
  WR_REUSED = 0x4002u,       // note: an entry was reused because the list or frame was full
  WR_NOTFRAME = 0x80004003u, // not a frame
};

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
  word insblk;     // 5 address of the insert block, 0 without inserts
  int32_t index;   // 6 index in the list (the oldest 0, each next one higher)
  word code;       // 7 the return code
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

static inline WR_GCB *wr_gcb() { return qp<WR_GCB>(v_global_gcb_anchor[GCB_WRGCB]); }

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

// ---- end of service vectors and images ----

// ---- Start-up and shut-down orders, crash road ----

// ---- end of start-up and shut-down orders ----
