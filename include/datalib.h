// Data libraries and members: blocks and services.
#pragma once
#include "qel.h"
#include "gcb.h"
#include "tasks.h"

// ---- Services of data libraries called by the core subsystems ----
extern "C" {
int vcinitbc(void);
int vcinit(void);
int vcterm(void);
void vctinit(void);
void vctterm(word task);
int vcrterm(void *reb);
int wcvfout(void *req, word *limits);
int wcopen(void **handle, void *req);
int wcreopn(void *handle, int mode);
int wccnob(void *handle, int count, int *out);
int wcread(void *handle, void **buffer, word page, word mode);
int wcrsrv(void *handle, void **buffer, word mode);
int wcclose(void *handle, word flags);
int vcsxrtn(void *routine);
int vcgtwrk(char *buffer, int *length);
wrcode vc_setbufferpools(struct WYR_CALLBACK *cb);
wrcode vc_wcdebug(struct WYR_CALLBACK *cb);
wrcode vc_blksize(struct WYR_CALLBACK *cb);
wrcode vc_failtype(struct WYR_CALLBACK *cb);
wrcode vc_seqengine(struct WYR_CALLBACK *cb);
}
// ---- end of services of data libraries called by the core subsystems ----

// ---- Member blocks the memory files touch (descriptor, open request, handle,
// member block, page buffer block). Only the fields the memory files read or
// write are named; the rest keep their place as reserved words. ----
struct WTREB;
struct WMPOOL;
struct WCPF;
struct VC_PDI;
struct WC_UHB;
struct WCLF;
struct WC_MEMBER {
  char libref[8];     // 0  blank padded
  void *owner;        // 8  run environment that owns the libref
  VC_PDI *library;    // 12 VC_PDI
  word flags;         // 16
  int16_t namelen;    // 20 0: the library chooses a temporary name
  char name[32];      // 22 blank padded
  char type[8];       // 54 member type, blank padded
  char pad[2];        // 62 up to the 64-byte member identity
};
static_assert(sizeof(WC_MEMBER) == 64 && offsetof(WC_MEMBER, namelen) == 20 &&
              offsetof(WC_MEMBER, name) == 22 && offsetof(WC_MEMBER, type) == 54);

struct WC_OPENREQ {
  WC_MEMBER *member;  // 0
  void *passwords;    // 1
  void *options;      // 2
  word pagesize;      // 3  in: page size of a new member; out: the member's
  word pagecount;     // 4
  word mode;          // 5  1 input, 2 output, 8 update
  word resv[2];       // 6-7
  word hdra[2];       // 8-9
  char encrypt[8];    // 10-11
  void *task;         // 12 the run environment or task the member is opened for
  word hdrb[2];       // 13-14
  word datarep[6];    // 15-20 data representation; wzxdevq fills its first word
  word scheme;        // 21
};
static_assert(sizeof(WC_OPENREQ) == 88 && offsetof(WC_OPENREQ, mode) == 20 &&
              offsetof(WC_OPENREQ, task) == 48 && offsetof(WC_OPENREQ, datarep) == 60);

struct VC_SHRBUF;
struct WCBC {
  char eye[4];        // 0  "WCBC"
  word resv0;         // 4
  char *data;         // 8  page buffer, page-size bytes; null while none
  int32_t page;       // 12 page held, 0 free; pages are numbered from 1
  int32_t users;      // 16 user count
  word sem[3];        // 20 the buffer's own task semaphore (a WTSEM)
  word resv1[4];      // 32
  word state;         // 48 0x1 modified, 0x2 I/O in progress
  word resv2;         // 52
  WCBC *agenext;      // 56 next block of the member's age list
  WCBC *ageprev;      // 60
  int32_t pin;        // 64 read-ahead pages not yet consumed
  word resv3[3];      // 68
  int32_t balance;    // 80 AVL: right height minus left height
  WCBC *left, *right; // 84, 88 children in the page tree
  word resv4[2];      // 92
  WCBC *chain;        // 100 temporary chains (picked buffers, a window)
  VC_SHRBUF *shared;  // 104 shared storage holding the page, or null
  WMPOOL *pool;       // 108 pool of the block's own page buffer
  word pageflags;     // 112 bit 0: read enciphered, not yet deciphered
  word resv5;         // 116
};
static_assert(sizeof(WCBC) == 120 && offsetof(WCBC, page) == 12 && offsetof(WCBC, users) == 16 &&
              offsetof(WCBC, state) == 48 && offsetof(WCBC, agenext) == 56 &&
              offsetof(WCBC, pin) == 64 && offsetof(WCBC, balance) == 80 &&
              offsetof(WCBC, left) == 84 && offsetof(WCBC, chain) == 100 &&
              offsetof(WCBC, shared) == 104 && offsetof(WCBC, pool) == 108 &&
              offsetof(WCBC, pageflags) == 112);
enum : word { WCBC_MODIFIED = 0x1u, WCBC_INIO = 0x2u, WCBC_ENCIPHERED = 0x1u };

// The six routines of a buffer scheme, in the handle's order.
typedef int (*wc_init_fn)(WCLF *h);
typedef int (*wc_create_fn)(WCLF *h, int32_t needed, int32_t *extra);
typedef int (*wc_free_fn)(WCLF *h, int32_t *count);
typedef int (*wc_read_fn)(WCLF *h, WCBC **out, int32_t page, word flags);
typedef int (*wc_force_fn)(WCLF *h, WCBC *b);
typedef int (*wc_pick_fn)(WCLF *h, WCBC **chain, int32_t *count);

struct WCLF {
  char eye[4];        // 0  "WCLF"
  WCLF *next, *prev;  // 4-8 handles of the same member block
  WCPF *member;       // 12 the open member
  word mode;          // 16
  void *task;         // 20
  int32_t granted;    // 24 buffers granted (the handle's buffer count)
  int32_t extra;      // 28
  int32_t held;       // 32 buffers the caller holds
  VC_PDI *library;    // 36
  word flags;         // 40 0x8 output, 0x800 in-memory, 0x8000 random, 0x10000 sequential
  int32_t winfirst;   // 44 last look-ahead window: first page
  int32_t wincount;   // 48 and page count
  WMPOOL *pool;       // 52 the handle's buffer pool
  wc_init_fn init;    // 56
  wc_create_fn create;// 60
  wc_free_fn free;    // 64
  wc_read_fn read;    // 68
  wc_force_fn force;  // 72
  wc_pick_fn pick;    // 76
};
static_assert(sizeof(WCLF) == 80 && offsetof(WCLF, member) == 12 && offsetof(WCLF, held) == 32 &&
              offsetof(WCLF, flags) == 40 && offsetof(WCLF, pool) == 52 &&
              offsetof(WCLF, init) == 56 && offsetof(WCLF, pick) == 76);
enum : word { WCLF_OUTPUT = 0x8u, WCLF_INMEM = 0x800u, WCLF_RANDOM = 0x8000u, WCLF_SEQ = 0x10000u };

// One entry of the page tree's path stack: the link followed and its side.
struct WC_PATH {
  WCBC **link;
  int32_t dir;        // -1 left, +1 right
};
static_assert(sizeof(WC_PATH) == 8);
enum : int { WC_PATHMAX = 32 };

struct WCPF {
  char eye[4];        // 0  "WCPF"
  WCPF *next, *prev;  // 4, 8 the library's open member blocks
  WCLF *handles;      // 12 first handle
  WTSEM sparesem;     // 16
  char identity[64];  // 28 copy of the member descriptor's first 64 bytes
  int32_t pagesize;   // 92
  int32_t opens;      // 96 open count
  word mode;          // 100 1, 2 or 8
  int32_t highest;    // 104 highest page known to exist
  int32_t iocount;    // 108 page reads and writes done
  WCBC *agehead;      // 112 age list: head (reused first),
  WCBC *agefirst;     // 116 first-page mark,
  WCBC *ageins;       // 120 insert mark,
  WCBC *agetail;      // 124 tail
  WTSEM ocsem;        // 128 open/close semaphore
  word status;        // 140 0x2000 unusable
  WTSEM treesem;      // 144 tree/age semaphore
  WCBC *root;         // 156 page tree
  WCBC *insnode;      // 160 node of the last insertion
  WC_PATH path[WC_PATHMAX]; // 164 path stack of the tree walks
  char *mpath;        // 420 host path of the member file
  int32_t mpathlen;   // 424
  void *efile;        // 428 engine file
  void *efile2;       // 432 second engine handle
  char *opath;        // 436 output path
  int32_t opathlen;   // 440
  void *lockfile;     // 444
  word access;        // 448 0x10 sequential, 0x20 random
  WTSEM setupsem;     // 452
  int32_t epos;       // 464 next page at the engine's position, -1 unknown
  word emode;         // 468
  int32_t extent;     // 472 highest page physically in the file
  int32_t inputs;     // 476 input handles
  int32_t updates;    // 480 update handles
  word fflags;        // 484 file flags (WCPF_F_...)
  WCPF *partner;      // 488
  void *v6header;     // 492
  WC_UHB *header;     // 496
  VC_PDI *library;    // 500
  WTSEM pagesem;      // 504 page-access semaphore
  int32_t blksize;    // 516
  void *options;      // 520 option record of the first open
  WMPOOL *pagepool;   // 524 pool of the page buffers
  int32_t bufcount;   // 528 buffer blocks the member owns
  VC_SHRBUF *inmem;   // 532 whole-member storage of the in-memory scheme
};
static_assert(sizeof(WCPF) == 536 && offsetof(WCPF, agehead) == 112 &&
              offsetof(WCPF, treesem) == 144 && offsetof(WCPF, path) == 164 &&
              offsetof(WCPF, mpath) == 420 && offsetof(WCPF, access) == 448 &&
              offsetof(WCPF, fflags) == 484 && offsetof(WCPF, pagesem) == 504 &&
              offsetof(WCPF, pagepool) == 524 && offsetof(WCPF, bufcount) == 528);
// File flags of the member block.
enum : word {
  WCPF_F_DIRTY = 0x1u, WCPF_F_CIPHER = 0x2u, WCPF_F_OUTPUT = 0x8u, WCPF_F_WRITTEN = 0x10u,
  WCPF_F_WFAIL = 0x20u, WCPF_F_ODEL = 0x40u, WCPF_F_INPLACE = 0x80u, WCPF_F_IMFMADE = 0x400u,
  WCPF_F_IMF = 0x800u, WCPF_F_POOL = 0x4000u, WCPF_F_RANDOM = 0x8000u, WCPF_F_SEQ = 0x10000u,
  WCPF_F_NEW = 0x20000u
};
enum : word { WCPF_S_UNUSABLE = 0x2000u };
// Page-size limits of wcvfout, in this order.
enum : int { WCV_MIN = 0, WCV_MAX = 1, WCV_OPTMIN = 2, WCV_OPTMAX = 3, WCV_INC = 4, WCV_COUNT = 5 };
// ---- end of member blocks the memory files touch ----

// ---- Return codes of data libraries (component 7) ----
inline constexpr wrcode WCEBDLIB = wrcode(0x80003802u);   // not a library of this kind, or not for this access
inline constexpr wrcode WCENOASN = wrcode(0x80403806u);   // libref not assigned
inline constexpr wrcode WCENOLIB = wrcode(0x80403808u);   // library does not exist
inline constexpr wrcode WCEBDMTY = wrcode(0x8040380Fu);   // unknown member type
inline constexpr wrcode WCEBDLNM = wrcode(0x80403811u);   // bad libref name
inline constexpr wrcode WCEBDPNM = wrcode(0x80403814u);   // bad physical name of a library
inline constexpr wrcode WCEBDPTR = wrcode(0x80003815u);   // a null or bad pointer argument
inline constexpr wrcode WCEBOPNM = wrcode(0x80003816u);   // unknown option name
inline constexpr wrcode WCEBOPVL = wrcode(0x80003817u);   // bad option value
inline constexpr wrcode WCEIOERR = wrcode(0x8040381Au);   // input or output error
inline constexpr wrcode WCENATHL = wrcode(0x8000381Du);   // no access to the library
inline constexpr wrcode WCENOLNM = wrcode(0x80403822u);   // no name could be made
inline constexpr wrcode WCENOSDS = wrcode(0x80403825u);   // not a member file, or its header cannot be converted
inline constexpr wrcode WCEOPENL = wrcode(0x80403829u);   // library has open members
inline constexpr wrcode WCENODEL = wrcode(0x80403821u);   // member file not deleted
inline constexpr wrcode WCENOMBR = wrcode(0x80403809u);   // member does not exist
inline constexpr wrcode WCENATHM = wrcode(0x8000381Eu);   // no access to the member file
inline constexpr wrcode WCENLOCK = wrcode(0x8000381Fu);   // member file locked by another
inline constexpr wrcode WCEINUSE = wrcode(0x80403819u);   // member file busy
inline constexpr wrcode WCENOSPC = wrcode(0x80403827u);   // no space left for the member file
inline constexpr wrcode WCEFLUSH = wrcode(0x8040382Cu);   // member file not forced to the medium
inline constexpr wrcode WCENOREN = wrcode(0x80003823u);   // member file not renamed
inline constexpr wrcode WCEBDREP = wrcode(0x80403835u);   // a data representation this system cannot handle
inline constexpr wrcode WCWDUP = wrcode(0x3804u);         // library already assigned under another libref
inline constexpr wrcode WCWNOLIB = wrcode(0x403808u);     // library does not exist yet
inline constexpr wrcode WCWNOASN = wrcode(0x403806u);     // libref held no library
inline constexpr wrcode WCWNODSK = wrcode(0x403807u);     // the engine cannot test the library
inline constexpr wrcode WCWBDLIB = wrcode(0x3802u);       // not a library for this access
inline constexpr wrcode WC_END = wrcode(0x801u);          // end of a walk
// ---- end of return codes of data libraries ----

// ---- Data-library control block, task block and library blocks ----
// Buffer-pool descriptor of an access scheme: page-size tiers and the
// buffers of the initial pool and of each extension.
struct VC_BUFDESC {
  int32_t limit1, init1, ext1;  // pages up to limit1
  int32_t limit2, init2, ext2;  // pages above limit1 up to limit2
  int32_t big;                  // larger pages: initial pool and each extension
};
static_assert(sizeof(VC_BUFDESC) == 28);

typedef int32_t (*vc_namedisp_fn)(void *reb, void *buf, void *buf2);

// VC_GCB, GCB word 21: one per process.
struct VC_GCB {
  char eye[8];                // 0  "VC_GCB" and a zero
  VC_PDI *libs;               // 8  chain of physical libraries, newest first
  VC_PDI *work;               // 12 the WORK library
  char *workpath;             // 16 copy of WORK's expanded path (global pool)
  int32_t worklen;            // 20
  vc_namedisp_fn namedisp;    // 24 name-display routine, 0 none
  char failtype[8];           // 28 FAILTYPE, upper case, blank padded
  word synch;                 // 36 synchronous-I/O switch (wcsynch)
  uint8_t native[24];         // 40 this machine's data representation
  word dbgflags;              // 64 WCDEBUG READ1 (bit 0)
  int32_t lookahead;          // 68 WCDEBUG LOOKAHEAD
  word dbgbits;               // 72 WCDEBUG bit word
  int32_t limit;              // 76 WCDEBUG LIMIT
  char seqengine[8];          // 80 SEQENGINE
  WMPOOL *libpool;            // 88 one VC_PDI a cell
  WMPOOL *mempool;            // 92 one WCPF a cell
  WMPOOL *shrpool;            // 96 one shared page-buffer record a cell
  WMPOOL *hdrpool;            // 100 one WC_UHB a cell
  WMPOOL *handlepool;         // 104 one WCLF a cell
  WMPOOL *bcbpool;            // 108 one WCBC a cell
  int32_t blksize;            // 112 BLKSIZE
  VC_BUFDESC rand;            // 116 random scheme
  VC_BUFDESC seq;             // 144 sequential scheme
  void *webdav;               // 172 WebDAV client extension, 0 until needed
  int32_t pagelimit;          // 176 largest default page size of a new member
};
static_assert(offsetof(VC_GCB, namedisp) == 24 && offsetof(VC_GCB, failtype) == 28 &&
              offsetof(VC_GCB, native) == 40 && offsetof(VC_GCB, seqengine) == 80 &&
              offsetof(VC_GCB, libpool) == 88 && offsetof(VC_GCB, blksize) == 112 &&
              offsetof(VC_GCB, rand) == 116 && offsetof(VC_GCB, seq) == 144 &&
              offsetof(VC_GCB, pagelimit) == 176 && sizeof(VC_GCB) == 180);
// The block's storage: the fixed blocks laid out by the supervisor.
static inline VC_GCB *vc_gcb_area() {
  return v_global_gcb_anchor ? gcb_ptr<VC_GCB>(GCB_VCGCB) : nullptr;
}
// The checked block: null before pre-initialisation and after termination.
static inline VC_GCB *vc_gcb() { return qel_block<VC_GCB>(vc_gcb_area(), "VC_GCB"); }
// The largest page size a header may give.
enum : int32_t { VC_MAXPAGE = 0x7fffe000 };

// The data-library task block: two 1,024-byte path buffers from the task's
// heap pool, reached through the task's local-block table.
enum : int { VC_LCB_TASK = 7, VC_PATHBUF = 1024 };
struct VC_TCB {
  char *path1;                // a path: a libref's value, a member's full path
  char *path2;                // a second path: the new name of a rename
};
static_assert(sizeof(VC_TCB) == 8);

struct VC_LIBOPTS;
struct HC_ROW;
// The libref descriptor the caller owns; it also begins every WC_MEMBER.
struct WC_LIBREF {
  char libref[8];             // 0  blank padded
  void *owner;                // 8  run environment
  VC_PDI *library;            // 12
  word flags;                 // 16 the assignment flag word
};
static_assert(sizeof(WC_LIBREF) == 20);

// VC_PDI: one per physical library, from the library pool.
struct VC_PDI {
  WCPF *members;              // 0  open member files
  WTSEM sem;                  // 4  library semaphore
  char eye[8];                // 16 "VC_PDI" and a zero
  VC_PDI *next, *prev;        // 24 chain from VC_GCB
  char *path;                 // 32 expanded path (global pool)
  int32_t pathlen;            // 36
  word unique[4];             // 40 device and inode of the directory
  int32_t device;             // 56 row of hc_vector
  word access;                // 60 0x10 sequential, 0x20 random
  int32_t engine;             // 64 index in hc_engines, -1 none
  int32_t lrefs;              // 68 librefs that use the block
  word flags;                 // 72 VC_PWORK, VC_PREMOVE, VC_PWEBDAV
  VC_LIBOPTS *options;        // 76 assignment copies of the librefs' option records
  const HC_ROW *row;          // 80 the engine row
  void *englib;               // 84 engine's library handle
  word engw[2];               // 88
};
static_assert(sizeof(VC_PDI) == 96 && offsetof(VC_PDI, eye) == 16 &&
              offsetof(VC_PDI, device) == 56 && offsetof(VC_PDI, row) == 80);
// VC_PNOCHECK: wcvfout leaves out its write checks (no service sets it).
enum : word { VC_PWORK = 1, VC_PREMOVE = 2, VC_PNOCHECK = 4, VC_PWEBDAV = 16 };
// The eye-catcher stands after the open-member word and the semaphore.
static inline VC_PDI *vc_pdi(const void *p) {
  return p && qel_eye_is((const char *)p + offsetof(VC_PDI, eye), "VC_PDI", 7) ? (VC_PDI *)p : nullptr;
}

// The shared page-buffer record (one look-ahead window or a whole member).
struct VC_SHRBUF {
  word resv;
  char *storage;
  WMPOOL *pool;
  int32_t length;
  int32_t pages;
  int32_t refs;
};
static_assert(sizeof(VC_SHRBUF) == 24);

extern "C" {
int vc_allocate_tcb(VC_TCB **out);
// The running task's data-library task block, made on first use; null when
// it cannot be made.
VC_TCB *vc_task_block(void);
int wcsynch(word *record);
int wclnext(VC_PDI **pdi);
int wclxstp(WC_LIBREF *lib);
// wclasgn (wtbl 22): binds the libref to a physical library. engine: 8
// characters, blank for none; path, pathlen: in the given path (a null
// path pointer or address for none), out the library's path; flags: the
// assignment flag word (WCL_...), updated.
int wclasgn(WC_LIBREF *lib, const char *engine, char **path, int32_t *pathlen, VC_LIBOPTS *opts,
            word *flags);
int wcldasn(WC_LIBREF *lib);                 // wtbl 24
int wclrset(WC_LIBREF *lib, word flags);     // wtbl 31: WCL_RESET_...
// The block that already serves the library at path with this engine, or null.
VC_PDI *vc_search_pdi(const char *path, int32_t len, int engine, VC_LIBOPTS *opts);
// Writes the next generated libref, "WC" and six digits of the process's counter.
void vc_create_lname(char *libref);
// Starts the counter of generated librefs again at 1 (pre-initialisation).
void vc_reset_lnames(void);
}
// The assignment flag word.
enum : word {
  WCL_SEQ = 0x10u, WCL_RANDOM = 0x20u, WCL_REASSIGN = 0x100u, WCL_WORK = 0x800u,
  WCL_AUTO = 0x2000u, WCL_KNOWN = 0x4000u, WCL_KEEPCASE = 0x10000u, WCL_WORKLIB = 0x20000u,
  WCL_NOCHECK = 0x40000u
};
// wclrset's flags: remove the library itself; replace a plain file that
// stands where the directory should be.
enum : word { WCL_RESET_REMOVE = 4u, WCL_RESET_REPLACE = 8u };
// Print-vector slot of the session layer's library hook (the one the memory
// files ask, WM_PV_LIBHOOK): given the owner and a 64-byte descriptor with a
// blank libref, the owner and a block, it answers 0 and fills the libref in
// when one of the session's librefs names that library.
enum : int { VC_PV_LIBFIND = 38, VC_PV_NAMEDISP = 10 };
typedef int32_t (*vc_libfind_fn)(void *owner, WC_MEMBER *desc);
// ---- end of data-library control block, task block and library blocks ----

// ---- Member-engine table (rows of 23 operations) ----
struct WC_UHB;
struct WCLF;
struct VC_DIR;
struct HC_ROW {
  int (*open)(void **file, WCPF *member, void *task, const char *path, int32_t len, word mode,
              WC_OPENREQ *req);
  int (*change_omode)(void **file, void *task, word oldmode, word newmode);
  int (*change_owner)(void *file, WCPF *member);
  int (*close)(void *file, word flags);
  int (*read_page)(void *file, WCLF *handle, WCBC *first, char **data, int32_t page,
                   int32_t count, word flags);
  int (*write)(void *file, WCBC *first, char *data, int32_t page, int32_t count);
  int (*flush)(void *file);
  int (*truncate)(void *file, int32_t pages);
  int (*del)(const char *path, int32_t len, word a, word b);
  int (*rename)(const char *from, int32_t flen, const char *to, int32_t tlen, word a, word b);
  int (*write_uhb)(void *file, const void *header, int32_t len);
  int (*read_uhb)(void *file, void *buffer, int32_t len);
  int (*is_library)(const char *path, int32_t len);
  int (*openlib)(WC_LIBREF *lib, void **dir);
  int (*readlib)(void *dir, char *name, int32_t *len);
  int (*closelib)(void *dir, word zero);
  int (*assign_library)(VC_PDI *pdi, VC_LIBOPTS *opts, WC_LIBREF *lib);
  int (*deassign_library)(VC_PDI *pdi);
  int (*member_titles)(VC_DIR *dir, void **titles);
  int (*member_data)(VC_DIR *dir, const char *name, int32_t len, void **values);
  int (*vfparms)(VC_PDI *pdi, WC_MEMBER *member, word *limits);
  int (*validate_member)(WCPF *member, WC_UHB *header);
  int (*preopen)(void **file, WCPF *member, void *task, const char *path, int32_t len,
                 word mode, WC_OPENREQ *req);
};
static_assert(sizeof(HC_ROW) == 23 * 4 && offsetof(HC_ROW, write_uhb) == 40 &&
              offsetof(HC_ROW, read_uhb) == 44 && offsetof(HC_ROW, preopen) == 88);
enum : int { HC_DISK = 0, HC_TAPE = 1, HC_PIPE = 2, HC_WEBDAV = 3, HC_FIFTH = 4, HC_ROWS = 5 };

// The member-engine block, GCB word 44.
struct zn_extension;
struct HC_WRKLCK;
struct HC_GCB {
  word prtopens;              // 0  1 when PRTOPENS was set at initialisation
  int32_t filelocks;          // 4  VC_LOCK_NONE, VC_LOCK_FAIL, VC_LOCK_CONTINUE
  int32_t fifthuses;          // 8  assignments served by the fifth engine
  void *fifthlibs;            // 12 the fifth engine's library records
  HC_WRKLCK *worklocks;       // 16 WORK lock records
  WMPOOL *lockpool;           // 20 their pool
  zn_extension *znelm;        // 24 the file-system extension
};
static_assert(sizeof(HC_GCB) == 28 && offsetof(HC_GCB, znelm) == 24);
static inline HC_GCB *hc_gcb() { return v_global_gcb_anchor ? gcb_ptr<HC_GCB>(GCB_HCGCB) : nullptr; }
// A WORK lock record: the lock file's path, its host file block, the owner.
struct HC_WRKLCK {
  HC_WRKLCK *next;
  char path[VC_PATHBUF];
  int32_t pathlen;
  void *file;
  void *owner;
};
static_assert(sizeof(HC_WRKLCK) == 1040);
// A library's identity: device and inode, the low 32 bits of each.
struct HC_UNIQUE {
  word dev, zero1, ino, zero2;
};
static_assert(sizeof(HC_UNIQUE) == 16);

extern "C" {
extern HC_ROW hc_vector[HC_ROWS];
HC_ROW *hc_get_vector(int kind);
int hc_device(const char *path, int32_t *len, const char *engine, VC_LIBOPTS *opts, void *bag,
              int32_t *kind);
int hc_access(VC_PDI *pdi);
int hc_engine_to_idx(const char *path, int32_t len, const char *engine);
int hc_unique(const char *path, int32_t len, VC_PDI **found, int engine, HC_UNIQUE *id,
              VC_LIBOPTS *opts);
int hcStatPath(const char *path, int32_t len, HC_UNIQUE *id);
int hclbinq(word unused, const char *path, int32_t len, char *engine, void *tokctx);
int hc_breakup_name(const char *file, int32_t len, char *name, int32_t *namelen, char *type,
                    word unused);
int hc_make_tmp_mname(VC_PDI *pdi, char *name, int32_t *namelen, const char *ext, int32_t extlen,
                      char **path, int32_t *pathlen);
int hc_make_tmp_output(VC_PDI *pdi, const char *name, int32_t *namelen, const char *ext,
                       int32_t extlen, char **path, int32_t *pathlen, word unused);
int hc_followlink(const char *path, int32_t len, char *result, int32_t *rlen);
int hc_build_path(const char *dir, int32_t dlen, const char *name, int32_t nlen, const char *ext,
                  int32_t elen, char **path, int32_t *pathlen, WMPOOL *pool, WC_MEMBER *member);
int hcinitbc(void);
int hcinit(void);
int hcterm(void);
int hcrterm(void *reb);
// Removes a library directory (recursive: with everything in it).
int hc_disk_delete_library(const char *path, int32_t len, int recursive);
// The disk engine file.
struct zn_file;
struct HC_FCB {
  char eye[8];                // "HC_FCB  "; a blank first byte once freed
  char *path;                 // copy of the member file's path, zero-terminated
  int32_t pathlen;
  int32_t fd;
  zn_file *file;              // the file-system extension's object
  WMPOOL *pool;               // of the block and the path
  WCPF *member;               // the owning member block, or null
};
static_assert(sizeof(HC_FCB) == 32);
static inline HC_FCB *hc_fcb(const void *p) { return qel_block<HC_FCB>(p, "HC_FCB  "); }
int hc_disk_open(void **file, WCPF *member, void *task, const char *path, int32_t len, word mode,
                 WC_OPENREQ *req);
int hc_disk_close(void *file, word flags);
// Reserves an engine file before an open (the access check only); the open
// builds its own block, so the reserved one goes back through close.
int hc_disk_preopen(void **file, WCPF *member, void *task, const char *path, int32_t len, word mode,
                    WC_OPENREQ *req);
// Input to update or back, by a close and a new open of the member file.
int hc_disk_change_omode(void **file, void *task, word oldmode, word newmode);
int hc_disk_change_owner(void *file, WCPF *member);
int hc_disk_read_uhb(void *file, void *buffer, int32_t len);
int hc_disk_write_uhb(void *file, const void *header, int32_t len);
int hc_disk_flush(void *file);
// Page runs at the header area's end, truncation and the member check.
int hc_disk_read_page(void *file, WCLF *handle, WCBC *first, char **data, int32_t page,
                      int32_t count, word flags);
int hc_disk_write(void *file, WCBC *first, char *data, int32_t page, int32_t count);
int hc_disk_truncate(void *file, int32_t pages);
int hc_disk_validate_member(WCPF *member, WC_UHB *header);
// The disk engine's path services (row 0).
int hc_disk_is_library(const char *path, int32_t len);
int hc_disk_delete(const char *path, int32_t len, word a, word b);
int hc_disk_rename(const char *from, int32_t flen, const char *to, int32_t tlen, word a, word b);
int hc_disk_copyattr(const char *from, const char *to);
int hc_disk_openlib(WC_LIBREF *lib, void **dir);
int hc_disk_readlib(void *dir, char *name, int32_t *len);
int hc_disk_closelib(void *dir, word zero);
// Sets the access and modification times of a work-type library's
// directory to now.
int hc_timestamp_wrk(VC_PDI *pdi);
// The WORK library: the directory of a work-type libref (new or reused),
// its lock file and the chain of lock records.
int hc_rename_work_library1(WC_LIBREF *lib, char *path, int32_t *len, word flags);
int hc_rename_work_library2(WC_LIBREF *lib, char *path, int32_t *len, word flags);
int hhc_rename_work_library1(WC_LIBREF *lib, char *path, int32_t *len);
int lock_work(WC_LIBREF *lib, const char *dir, int32_t len);
int update_lock_list(WC_LIBREF *lib, void **file, const char *path, int32_t len);
int hc_free_wrk_lck(HC_WRKLCK *rec, void *reb, int unlink, HC_WRKLCK *prev);
int hc_is_it_a_wrk_lck(const char *name, int32_t len);
int split_work(char *path, int32_t *len);
}
// ---- end of member-engine table ----

// ---- Member header, member types and engine tables ----
// WC_UHB: the 512-byte member header. Doubles are kept as bytes: the block
// is a file image whose 8-byte fields lie on 4-byte boundaries.
struct WC_UHB {
  uint8_t zero0[8];           // 0
  uint8_t b8, b9, b10, b11;   // 8-11: 9 and 11 must be zero
  uint8_t guid[16];           // 12 member-type identifier
  uint8_t rep0[24];           // 28 data representation, earlier form
  uint8_t rep[24];            // 52 data representation
  uint8_t zero76[8];          // 76
  char magic[8];              // 84 "QEL FILE"
  char name[32];              // 92
  char label[32];             // 124
  char type[8];               // 156
  uint8_t created[8];         // 164 double
  uint8_t modified[8];        // 172 double
  uint8_t tzone[8];           // 180 double
  uint8_t tzone2[8];          // 188 double
  int32_t hdrsize;            // 196
  int32_t pagesize;           // 200
  int32_t pagecount;          // 204
  int32_t flags;              // 208
  int32_t zero212;            // 212
  char release[8];            // 216
  char hostname[16];          // 224
  char hostrel[16];           // 240
  char hosttext[16];          // 256
  char machine[16];           // 272
  uint8_t pwkey[4];           // 288
  uint8_t pwread[4];          // 292
  uint8_t pwwrite[4];         // 296
  uint8_t pwalter[4];         // 300
  int32_t hdra[2];            // 304
  char cipher[8];             // 312
  int32_t hdrb[2];            // 320
  uint8_t rawcreated[8];      // 328
  uint8_t zero336[176];       // 336
};
static_assert(sizeof(WC_UHB) == 512 && offsetof(WC_UHB, guid) == 12 && offsetof(WC_UHB, rep) == 52 &&
              offsetof(WC_UHB, magic) == 84 && offsetof(WC_UHB, created) == 164 &&
              offsetof(WC_UHB, hdrsize) == 196 && offsetof(WC_UHB, release) == 216 &&
              offsetof(WC_UHB, hostname) == 224 && offsetof(WC_UHB, pwkey) == 288 &&
              offsetof(WC_UHB, hdra) == 304 && offsetof(WC_UHB, cipher) == 312 &&
              offsetof(WC_UHB, rawcreated) == 328 && offsetof(WC_UHB, zero336) == 336);
enum : int32_t { VC_UHB_LEN = 512, VC_NENGINES = 4, VC_NTYPES = 15, VC_HDRAREA = 8192 };
enum : int { VC_HDR_CURRENT = 1, VC_HDR_V6 = 2 };

struct HC_ENGINE {
  char name[8];               // blank padded
  int32_t access;             // 0x20 random, 0x10 sequential
  int32_t hdrkind;            // VC_HDR_CURRENT or VC_HDR_V6
  int32_t extlen;             // length of its extensions
};
extern "C" {
extern const HC_ENGINE hc_engines[VC_NENGINES];
extern const char hc_memtypes[VC_NTYPES][8];
extern const char hc_extensions[VC_NENGINES][VC_NTYPES][9];
extern const uint8_t hc_guids[VC_NENGINES][VC_NTYPES][16];  // engines 1 and 3: all zero
extern const word WC_UHB_map[];
extern const uint8_t WC_UHB_mask[24];
int vc_read_uhb(VC_PDI *pdi, void *file, WC_UHB *header, int32_t len, int kind);
int vc_write_uhb(VC_PDI *pdi, void *file, WC_UHB *header, int32_t len, int kind);
int vc_convert_uhb(WC_UHB *header, const uint8_t *from, const uint8_t *to);
int vc_memtype_to_idx(const char *type);
int vc_extension_to_engine(const char *ext, int32_t len);
int vc_is_it_a_wcfile(const char *name, int32_t len);
int vc_ext_to_type_engine(const char *ext, int32_t len, char *type, char *engine);
// Moves a header of the older layout into the current one, in place.
void vc_uhb_from_older(WC_UHB *header);
}
// ---- end of member header, member types and engine tables ----

// ---- Library and member option bags ----
// Library option record; the texts point to blocks of the system pool that
// the record owns and its assignment copy shares.
struct VC_LIBOPTS {
  VC_LIBOPTS *link;           // 0  next record of a library's chain
  int32_t lockmode;           // 4  FILELOCKS: 1 NONE, 2 FAIL, 4 CONTINUE
  int32_t mvs;                // 8  MVSDATALIB: 4 DIRECTIFS
  word engflags;              // 12 bit 0: the library belongs to the fifth engine
  VC_LIBOPTS *copy;           // 16 the assignment copy, 0 once taken over
  int32_t blksize;            // 20
  char libref[8];             // 24
  void *owner;                // 32
  int32_t minpage, maxpage;   // 36, 40
  int32_t minopt, maxopt;     // 44, 48
  int32_t increment;          // 52
  int32_t hdrsize;            // 56 OFFSET
  int32_t webdav;             // 60
  char *proxy;                // 64
  int32_t proxylen;
  char *user;                 // 72
  int32_t userlen;
  char *password;             // 80
  int32_t passwordlen;
  char *cache;                // 88
  int32_t cachelen;
  int32_t lockduration;       // 96
};
static_assert(sizeof(VC_LIBOPTS) == 100 && offsetof(VC_LIBOPTS, copy) == 16 &&
              offsetof(VC_LIBOPTS, libref) == 24 && offsetof(VC_LIBOPTS, hdrsize) == 56 &&
              offsetof(VC_LIBOPTS, proxy) == 64 && offsetof(VC_LIBOPTS, lockduration) == 96);
struct VC_MEMOPTS {
  int32_t blksize;
  int32_t pktdebug;
};
static_assert(sizeof(VC_MEMOPTS) == 8);
enum : int32_t { VC_LOCK_NONE = 1, VC_LOCK_FAIL = 2, VC_LOCK_CONTINUE = 4, VC_MVS_DIRECTIFS = 4 };

struct YS_TOKEN;
struct YB_RECORD;
extern "C" {
extern const YB_RECORD vclbagoptions[19];
extern const YB_RECORD hclbagoptions[2];
extern const YB_RECORD vcbagoptions[4];
int wclpars(word lib0, word lib1, void *owner, void *tokctx, int32_t *consumed, VC_LIBOPTS **record);
int wclpfre(VC_LIBOPTS *record);
int wcparse(word u1, word u2, word u3, void *tokctx, int32_t *consumed, VC_MEMOPTS **record);
int wcpfre(VC_MEMOPTS *record);
wrcode vcbagopt_blksize(YS_TOKEN *kw, void *tokctx, const YB_RECORD *rec, word owner,
                        WMPOOL *pool, int32_t *count, void *block);
wrcode vcbagopt_filelocks(YS_TOKEN *kw, void *tokctx, const YB_RECORD *rec, word owner,
                          WMPOOL *pool, int32_t *count, void *block);
// Frees a record that no caller holds any more (an assignment copy taken off
// a library's chain, or a record): its texts that no other record on a
// library's chain shares, then the record.
void vc_free_libopts(VC_LIBOPTS *record);
// The block size check of the tape engine: 0, or 24 for a bad size.
int hc_tape_valid_blksz(int32_t size);
}
// ---- end of library and member option bags ----

// ---- Buffer manager and access schemes ----
// Return codes of the page tree and of the reads.
inline constexpr wrcode WCEAVLI1 = wrcode(0x8040383Du);  // page tree damaged: balance after a left insertion
inline constexpr wrcode WCEAVLI2 = wrcode(0x8040383Eu);  // page tree damaged: balance after a right insertion
inline constexpr wrcode WCEAVLD1 = wrcode(0x8040383Fu);  // page tree damaged: balance after a left removal
inline constexpr wrcode WCEAVLD2 = wrcode(0x80403840u);  // page tree damaged: balance after a right removal
inline constexpr wrcode WCEAVLNF = wrcode(0x80403841u);  // page not in the page tree
inline constexpr wrcode WCENOBUF = wrcode(0x80403820u);  // no buffer can be used
inline constexpr wrcode WCENOCPH = wrcode(0x80403842u);  // no encryption method is available
// WCDEBUG bits of VC_GCB (dbgbits) the schemes read.
enum : word { VC_DBG_SEQ = 0x4000000u, VC_DBG_RAND = 0x8000000u, VC_DBG_CHECK = 0x1u };
// Read flag: one page only, no look-ahead.
enum : word { WC_READ_ONE = 0x20u };
// The encryption hook: (handle, page, source, destination, direction 0
// encipher, 1 decipher). Null until a method is installed: the schemes then
// refuse enciphered pages with WCENOCPH.
typedef int (*vc_cipher_fn)(WCLF *h, int32_t page, const char *src, char *dst, int dir);
extern "C" {
extern vc_cipher_fn vc_cipher_hook;
int wcbadd(WCLF *h, WCBC *b);
int wcbdel(WCLF *h, WCBC *b);
// The page tree's lookup: the buffer holding page p, or null.
WCBC *vc_find_bcb(WCPF *pf, int32_t page);
void WCUNLINK(WCPF *pf, WCBC *b);
void WCAGENEW(WCPF *pf, WCBC *b);
void WCAGERAND(WCPF *pf, WCBC *b);
void WCAGESEQCLEAN(WCPF *pf, WCBC *b);
void WCAGELAR(WCPF *pf, WCBC *b);
int vvc_pick_bcbs(WCLF *h, WCBC **chain, int32_t *count);
int vvc_rand_create_bcbs(WCLF *h, int32_t needed, int32_t *extra);
int vvc_rand_free_bcbs(WCLF *h, int32_t *count);
int vc_force_it(WCLF *h, WCBC *b, word mode);
int hc_buffer_scheme(WCLF *h, word scheme);
int vvc_rand_init(WCLF *h);
int vvc_seq_init(WCLF *h);
int vvc_imf_init(WCLF *h);
int vvc_rand_read(WCLF *h, WCBC **out, int32_t page, word flags);
int vvc_seq_read(WCLF *h, WCBC **out, int32_t page, word flags);
int vvc_imf_read(WCLF *h, WCBC **out, int32_t page, word flags);
int vvc_rand_force(WCLF *h, WCBC *b);
int vvc_seq_force(WCLF *h, WCBC *b);
int vvc_seq_create_bcbs(WCLF *h, int32_t needed, int32_t *extra);
int vvc_seq_free_bcbs(WCLF *h, int32_t *count);
int vvc_imf_create_bcbs(WCLF *h, int32_t needed, int32_t *extra);
}
// ---- end of buffer manager and access schemes ----

// ---- Member open, pages and close ----
enum : word { WC_INPUT = 1u, WC_OUTPUT = 2u, WC_UPDATE = 8u };
// A password entry of the open request.
struct WC_PASSWORD {
  word kind;                  // 2 given
  uint8_t value[4];
  word more;
};
static_assert(sizeof(WC_PASSWORD) == 12);
// What the sharing rules decide for a new open.
enum : int { WCS_NEW = 0, WCS_SHARE_READER = 1, WCS_NEW_REREAD = 2, WCS_NEW_VIA_WRITER = 3 };
// The open validation of a library that already has open members, or of a
// tape or pipe library: 0 (named may give a member block to share),
// WCEIOERR when the library has no validation of its own, or a refusal.
int hc_allow_open(WCPF *reader, WCPF *writer, WCPF **named, VC_PDI *pdi, WC_OPENREQ *req);
int hc_tape_validate_open(VC_PDI *pdi, WCPF *reader, WCPF *writer, WC_OPENREQ *req);
int hc_pipe_validate_open(VC_PDI *pdi, WC_OPENREQ *req);
// Request mode bits the sequential engines look at.
enum : word { WC_REQ_SEQ = 0x10u, WC_REQ_RANDOM = 0x20u };
inline constexpr wrcode WCEBDPAG = wrcode(0x80003813u);   // page outside the member
inline constexpr wrcode WCEFLHGN = wrcode(0x80003818u);   // the member is unusable
inline constexpr wrcode WCEMLONG = wrcode(0x8040381Cu);   // member name too long for a path
inline constexpr wrcode WCENOREP = wrcode(0x80403824u);   // old member file not replaced
inline constexpr wrcode WCEOUTBY = wrcode(0x80403830u);   // member open for output or update elsewhere
inline constexpr wrcode WCEUPDBY = wrcode(0x80403831u);   // member open for output, or refused by the library
inline constexpr wrcode WCEOUTAB = wrcode(0x80403834u);   // output abandoned: the old member is still read
inline constexpr wrcode WCEREOPR = wrcode(0x80403832u);   // member read beside its output: not re-opened
inline constexpr wrcode WCEREOPW = wrcode(0x80403833u);   // member written beside it: not re-opened for update
inline constexpr wrcode WCEOUTGN = wrcode(0x8040383Bu);   // output file deleted after its first write failed
inline constexpr wrcode WCEHDRV6 = wrcode(0x80403843u);   // version-6 members are not supported
inline constexpr wrcode WCEBDMNM = wrcode(0x80403844u);   // a member name must be one path component
// 7/68 as WCEBDMNM: the library reset's code when the device is full.
inline constexpr wrcode WCEDSKFL = wrcode(0x80003844u);   // no space left on the device for the library directory
inline constexpr wrcode WCENMLNG = wrcode(0x80002011u);   // member name longer than 32 characters
inline constexpr wrcode WCWSHORT = wrcode(0x40383Cu);     // warning: file shorter than its header
inline constexpr wrcode WCWSEQ = wrcode(0x380Du);         // warning: a member of sequential access keeps its mode
inline constexpr wrcode WCWABNDN = wrcode(0x382Fu);       // warning: abandon while other handles remain
extern "C" {
int wcforce(void *handle, void *buffer);
int wctrunc(void *handle, int32_t pages);
// The 4-byte password mask: the PWMASK setting (environment QEL_PWMASK, eight
// hex digits), read once.
word vc_pwmask(void);
// Stores or reads a password word: value XOR key XOR mask, byte by byte.
void vc_pw_scramble(uint8_t out[4], const uint8_t in[4], const uint8_t key[4]);
// Builds the header of a new member into a zeroed image.
int vc_uhb_new(WC_UHB *h, WC_OPENREQ *req, int engine, int type, const VC_LIBOPTS *opts,
               const uint8_t *native);
// Checks a header read at open: magic, page size, header size, page count.
int vc_uhb_check(const WC_UHB *h);
// Header at open (member block without a header image yet).
int vc_hdr_open(WCPF *m, WC_OPENREQ *req, int *shortfile);
// Hands the stored passwords to the request's three entries.
void vc_hdr_passwords(const WC_UHB *h, WC_PASSWORD *pw);
// Writes the header image back through the library's engine.
int vc_hdr_write(WCPF *m);
// Sharing rules for a new open: WCS_* or a code.
int vc_share_rule(word mode, const WCPF *reader, const WCPF *writer);
// Checks a handle's eye-catcher and its member block's.
WCLF *wc_handle(const void *p);
}
// ---- end of member open, pages and close ----
