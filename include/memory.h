// Memory manager: pools, their allocation strategies, the storage layers
// beneath them (oceans, lakes, ponds, puddles, the free chain, the
// control-block caches), start-up and shut-down, and the pools of tasks and
// run environments.
//
// Every allocation of the system goes through a pool. Word 0 of a pool is
// its allocate entry (pool, length, flags) and word 1 its free entry (pool,
// address, length, flags); images call these two words directly.
#pragma once
#include "qel.h"
#include "gcb.h"

// ---- Flags of pools and of single calls (OR-ed; a call never clears a pool bit) ----
enum : uint32_t {
  WM_EXPND = 0x1u,        // named by the allocation dump only
  WM_ZERO = 0x2u,         // the block comes back filled with zeros
  WM_KEEPL = 0x4u,        // an 8-byte header before the block holds its rounded size
  WM_INPLACE = 0x8u,      // reallocation: grow or shrink in place only
  WM_ZNPASS = 0x10u,      // passed on to a kernel pool
  WM_NORECL = 0x20u,      // no reclaim: fail at once when storage runs out
  WM_NOFRE = 0x80u,       // nofree (bump) pool
  WM_SYSTEM = 0x100u,     // SYSTEM ocean
  WM_NOCOPY = 0x400u,     // reallocation: do not copy the old contents
  WM_STATS = 0x800u,      // statistics, passed on to a kernel pool
  WM_ENDTASK = 0x1000u,   // end the calling task when the request fails
  WM_DEFICIT = 0x2000u,   // count a failed request in the task's memory deficit
  WM_TRNSIENT = 0x4000u,  // keep a system task's pool in the TRNSIENT ocean
  WM_HOST = 0x10000u,     // HOST ocean
  WM_TSEXTRA = 0x20000u,  // added with WM_NORECL to thread-safe and mapped pools
  WM_THRDSAFE = 0x40000u, // THRDSAFE ocean; the pool has its own mutex
  WM_MAPKIND = 0x1F00000u,// mapping kind; any bit selects the mapped strategy
};

// ---- Return codes of the memory component ----
inline constexpr wrcode WMWNEXPD = wrcode(0x1801u);      // the block cannot change in place
inline constexpr wrcode WMSBDLEN = wrcode(0x80001802u);  // bad length
inline constexpr wrcode WMSBDPID = wrcode(0x80001804u);  // bad pool: the heap pseudo-pool, a deleted or null pool

// ---- Strategies (index into local_funptrs) ----
enum : uint32_t {
  WMS_DELETED = 0, WMS_NORMAL = 1, WMS_FIXED = 2, WMS_NOFREE = 3, WMS_KIBBLES = 4,
  WMS_DEBUG = 5, WMS_MMAP = 6, WMS_ZNM = 7, WMS_NATIVE = 8, WMS_PURIFY = 9,
  WMS_COUNT = 10,
};

// ---- Oceans ----
enum : uint32_t { VMO_HOST = 0, VMO_SYSTEM = 1, VMO_TRNSIENT = 2, VMO_THRDSAFE = 3, VMO_COUNT = 4 };

// Sizes the layers work in.
enum : uint32_t {
  VM_DEFMINPUDL = 1024u,     // minimum puddle size (defminpudl)
  VM_DEFCHUNK = 262144u,     // lake chunk (defchunk)
  VM_HOSTLAKE = 65536u,      // first and later lake size of HOST and THRDSAFE
  VM_BIGLAKE = 0xA00000u,    // a request above this takes a lake of its own
  VM_INITAREA = 65536u,      // initial area (init_cntl) without QEL_MEMORY_INITIAL
  VM_MERGELIMIT = 2000u,
  VM_MINMEMSIZE = 14680064u, // the smallest memory size MEMSIZE may set
  VM_FLUSHRETRY = 3u,
  VM_CHAINMIN = 12u,         // the smallest run the free chain can hold
  VM_DELETED_MARK = 0xDEADCA1Fu,  // first-puddle word of a deleted pool
};

struct WMPOOL;
struct WTTCB;
struct VMPUDL;
struct VMLAKE;
typedef void *(*wm_alloc_fn)(WMPOOL *pool, uint32_t length, uint32_t flags);
typedef void (*wm_free_fn)(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags);

// One pair of the strategy table.
struct WMPAIR {
  wm_alloc_fn alloc;
  wm_free_fn free;
};
static_assert(sizeof(WMPAIR) == 8);

// A free fixed element or kibble, linked through its first word.
struct VMFREE {
  VMFREE *next;
};

// WMPOOL: one block per pool, 40 words.
struct WMPOOL {
  wm_alloc_fn alloc;      // 0  allocate entry
  wm_free_fn free;        // 1  free entry
  VMFREE *fixfree;        // 2  free elements of a fixed pool
  word flags;             // 3  creation flags plus the bits creation adds
  word elsize;            // 4  element size of a fixed or kernel pool (rounded up to 4)
  void *owner;            // 5  task block or REB that owns the pool
  VMPUDL *curpudl;        // 6  nofree: current puddle record
  word left;              // 7  nofree: bytes left in it
  word tracer;            // 8  memory tracer handle
  WMPOOL *next, *prev;    // 9-10  list of all pools
  WMPOOL *onext, *oprev;  // 11-12 owner's pool list
  WTTCB *ownertask;       // 13 task block of the owner
  word strategy;          // 14
  word understrat;        // 15 strategy under the debugging allocator
  word ocean;             // 16
  word serial;            // 17
  word isa;               // 18 initial storage amount
  word osa;               // 19 secondary storage amount (0: never grows)
  qqueue<VMPUDL> puds;    // 20-21 puddle list
  word pudcount;          // 22
  void *debug;            // 23 debugging allocator's block
  WMPAIR saved;           // 24-25 pair of the underlying strategy
  word chain;             // 26 free chain: its first run, or its range directory with bit 0 set
  VMFREE *kib[5];         // 27-31 kibble lists 16, 32, 64, 128, 256
  word mutex;             // 32 own process mutex (thread-safe pools)
  word cacheset;          // 33 0 ordinary, 1 thread-safe control-block caches
  word mapkind;           // 34 flags & WM_MAPKIND
  int32_t peak;           // 35 high-water mark of bytes in use
  int32_t inuse;          // 36 bytes in use
  word kibbytes;          // 37 bytes on the kibble lists
  void *znpool;           // 38 kernel library pool object
  int32_t rptpeak;        // 39 peak since the last pool-list report
};
static_assert(sizeof(WMPOOL) == 160);
static_assert(offsetof(WMPOOL, free) == 4 && offsetof(WMPOOL, flags) == 12 &&
              offsetof(WMPOOL, next) == 36 && offsetof(WMPOOL, strategy) == 56 &&
              offsetof(WMPOOL, isa) == 72 && offsetof(WMPOOL, puds) == 80 &&
              offsetof(WMPOOL, pudcount) == 88 && offsetof(WMPOOL, ownertask) == 52 &&
              offsetof(WMPOOL, saved) == 96 && offsetof(WMPOOL, chain) == 104 &&
              offsetof(WMPOOL, kib) == 108 && offsetof(WMPOOL, mutex) == 128 &&
              offsetof(WMPOOL, inuse) == 144 && offsetof(WMPOOL, rptpeak) == 156);

// The first-puddle word of a deleted pool.
static inline VMPUDL *vm_deleted_mark() { return (VMPUDL *)(uintptr_t)VM_DELETED_MARK; }

// Pool list of one owner: a task's hangs from its task block, a REB's from
// its resource slot 1.
struct WMPLIST {
  WMPOOL *first;  // first pool (linked through onext/oprev)
  word held;      // bytes held by the owner's puddles
  word peak;      // peak of held
  word mark;      // 0x80000000 a merged task, 0x40000000 a REB
};
static_assert(sizeof(WMPLIST) == 16);
enum : uint32_t { WMPL_TASKMARK = 0x80000000u, WMPL_REBMARK = 0x40000000u };

// ---- Storage-layer records ----
struct VMOCEAN {
  qqueue<VMLAKE> av;       // available lakes (at least the minimum puddle free)
  word firstsize, latersize;  // 0: use the lake chunk
  qqueue<VMLAKE> co;       // consumed lakes
};
static_assert(sizeof(VMOCEAN) == 24);

struct VMPOND;
struct VMLSEG;
struct VMLAKE {
  VMLAKE *next, *prev;
  VMPOND *pond;   // first pond
  char *base;
  word length, free;
  qqueue<VMLSEG> segs;
  word ocean;
};
static_assert(sizeof(VMLAKE) == 36);

struct VMPOND {
  VMPOND *next;
  char *addr;
  word length, flags;  // flags 0x2: known zero
};
static_assert(sizeof(VMPOND) == 16);

struct VMLSEG {
  char *addr;
  word length;
  VMLSEG *next, *prev;
};
static_assert(sizeof(VMLSEG) == 16);

struct VMPUDL {
  VMPUDL *next;
  char *addr;
  word length, flags;  // flags 0x1: the pool's initial puddle
  WMPOOL *pool;
  VMLAKE *lake;
};
static_assert(sizeof(VMPUDL) == 24);
enum : uint32_t { VMPUDL_INITIAL = 0x1u, VM_KNOWNZERO = 0x2u };

// A control-block cache: free list, element size, list of 1,024-byte blocks.
struct VMCACHE {
  struct VMCREC *freelist;  // free records, linked through their word 2
  word elsize;
  struct VMGRAN *blocks;    // granules, linked through their first word
  word count;
};
static_assert(sizeof(VMCACHE) == 16);
enum : int {
  VMC_LAKE = 0, VMC_POND = 1, VMC_POOL = 2, VMC_PUDL = 3, VMC_LSEG = 4,
  VMC_TSLAKE = 5, VMC_TSPOND = 6, VMC_TSPUDL = 7, VMC_TSLSEG = 8, VMC_COUNT = 9,
};

// VM_GCB: the memory manager's global block (GCB word 23).
struct VM_GCB {
  char eye[8];            // 0-1 "VM_GCB  "
  WMPOOL *nofrepool;      // 2  nofree system pool
  WMPOOL *syspool;        // 3  system pool
  WMPOOL *keeplpool;      // 4  length-keeping system pool
  word pagesize;          // 5
  WMPOOL *dbgpool;        // 6  debugging allocator's own pool
  WMPOOL *pools;          // 7  list of all pools
  word minpudl;           // 8
  VMOCEAN *oceans;        // 9  ocean table (VMOCEAN[4])
  VMCACHE cache[VMC_COUNT];  // 10-45
  const WMPAIR *funptrs;  // 46 local_funptrs
  WMPAIR *funcopy;        // 47 its copy
  word memsize0;          // 48 memory size at start
  word memsize;           // 49 MEMSIZE (0xFFFFFFFF unlimited)
  word chunk;             // 50 lake chunk
  word realmem;           // 51 REALMEMSIZE
  word maxquery;          // 52 MAXMEMQUERY
  word dbgsw;             // 53 debug switches
  word padsize;           // 54
  word freq;              // 55 check frequency
  word checkcnt;          // 56
  void *hashtab;          // 57
  word padchar;           // 58 one byte
  word allocfill[2];      // 59-60
  word freefill[2];       // 61-62
  word poolcnt;           // 63
  word alloccnt;          // 64
  int32_t protitem;       // 65 item selector (0 none, -1 all)
  int32_t protpool;       // 66 pool selector
  word descstart, desccur, descend;  // 67-69 guard-page descriptor range (fixed addresses as numbers)
  word normalsw;          // 70
  word *inuseaddr;        // 71 shared in-use counter
  word quotapeak;         // 72
  word quotarpt;          // 73 peak since the last report
  word pudbytes;          // 74
  word pudpeak;           // 75
  word mergelimit;        // 76
  char *spare;            // 77 spare chunk of the caches
  word sparelen;          // 78
  struct VMABANDONED *abandoned;  // 79 remainders of spare chunks
  word mutex;             // 80 memory mutex
  word flushretry;        // 81
  word znmsw;             // 82 kernel pools on
  word nativesw;          // 83 native pools on
  word privinuse;         // 84 in-use counter used when the library offers none
  word *memlimitaddr;     // 85 the library's memory-limit cell (none: nullptr)
  char *dbgcopy;          // 86 upper-cased copy of QEL_MEMORY_DEBUG
  word descwrapped;       // 87 the descriptor range wrapped once
};
static_assert(sizeof(VM_GCB) == 88 * 4);
static_assert(offsetof(VM_GCB, nofrepool) == 8 && offsetof(VM_GCB, cache) == 40 &&
              offsetof(VM_GCB, funptrs) == 184 && offsetof(VM_GCB, memsize) == 196 &&
              offsetof(VM_GCB, dbgsw) == 212 && offsetof(VM_GCB, poolcnt) == 252 &&
              offsetof(VM_GCB, inuseaddr) == 284 && offsetof(VM_GCB, mutex) == 320 &&
              offsetof(VM_GCB, privinuse) == 336 && offsetof(VM_GCB, spare) == 308 &&
              offsetof(VM_GCB, dbgcopy) == 344);
static_assert(offsetof(VMOCEAN, co) == 16 && offsetof(VMLAKE, segs) == 24 &&
              offsetof(VMLAKE, ocean) == 32 && offsetof(VMPUDL, pool) == 16 &&
              offsetof(VMLSEG, next) == 8 && offsetof(VMCACHE, blocks) == 8);

// The memory manager's block; nullptr when GCB word 23 does not hold a block
// with its eye-catcher (before start-up, or overwritten).
static inline VM_GCB *vm_gcb() {
  return v_global_gcb_anchor ? qel_block<VM_GCB>(qp<void>(v_global_gcb_anchor[GCB_VMGCB]), "VM_GCB  ")
                             : nullptr;
}

// A pool taken from outside: the pool itself when it is live, nullptr when
// it is null, the heap pseudo-pool (GCB word 19) or deleted. The services
// answer WMSBDPID for nullptr.
static inline WMPOOL *vm_live_pool(WMPOOL *p) {
  if (!p || p->strategy == WMS_DELETED || p == gcb_ptr<WMPOOL>(GCB_HEAP)) return nullptr;
  return p;
}

// ---- The allocation interface ----
QEL_EXTERN_C void *vmalloc_handler(WMPOOL *pool, uint32_t length, uint32_t flags);
QEL_EXTERN_C void *vmalcp_handler(WMPOOL *pool, uint32_t length, uint32_t flags);
QEL_EXTERN_C void vmfree_handler(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags);

// ---- Pools ----
QEL_EXTERN_C wrcode vmkpool(WMPOOL **pool, uint32_t isa, uint32_t osa, uint32_t flags,
                            WMPLIST *plist, uint32_t elsize);
QEL_EXTERN_C wrcode wmpoold(WMPOOL *pool);
QEL_EXTERN_C wrcode wmpoolr(WMPOOL *pool);
QEL_EXTERN_C wrcode wminfo(WMPOOL *pool, uint32_t *flags);
QEL_EXTERN_C wrcode wmmodel(void);
QEL_EXTERN_C wrcode wmglve(void);
QEL_EXTERN_C wrcode wmopts(void);
QEL_EXTERN_C wrcode vmtstatl(void);
QEL_EXTERN_C int vmtstat(char *buffer);
QEL_EXTERN_C void vmslevel(void);
QEL_EXTERN_C void vmmemful(void);
// A task argument of 1 means the running task.
QEL_EXTERN_C wrcode wmsetdef(void *task, int32_t value);
QEL_EXTERN_C int32_t wmgetdef(void *task);
QEL_EXTERN_C wrcode vmtinit(void *task);

// ---- Task and environment pools ----
QEL_EXTERN_C wrcode wmtpc(WMPOOL **pool, uint32_t isa, uint32_t osa, uint32_t flags, void *task);
QEL_EXTERN_C wrcode wmtpcf(WMPOOL **pool, uint32_t elsize, uint32_t initial, uint32_t next,
                           uint32_t flags, void *task);
QEL_EXTERN_C wrcode wmrpc(WMPOOL **pool, uint32_t isa, uint32_t osa, uint32_t flags, void *reb);
QEL_EXTERN_C wrcode wmrpcf(WMPOOL **pool, uint32_t elsize, uint32_t initial, uint32_t next,
                           uint32_t flags, void *reb);
QEL_EXTERN_C void vmtterm(void *task);
QEL_EXTERN_C void vmrterm(void *reb);
// ---- Option callbacks: MEMSIZE, REALMEMSIZE, MAXMEMQUERY, WMDEBUG ----
struct WYR_CALLBACK;
QEL_EXTERN_C wrcode vmo_size(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vmo_realmemsize(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vmo_query(WYR_CALLBACK *cb);
QEL_EXTERN_C wrcode vmo_wmdebug(WYR_CALLBACK *cb);

// Mark/release stack of a task: the header, or 0 with W_ENOMEM in *code.
QEL_EXTERN_C void *wmscrt(void *task, uint32_t first, uint32_t chunk, int *code);

// ---- Start-up and shut-down ----
// Host part of the first stage: {area, length, bytes used, page size, lake chunk, minimum puddle}.
struct VMHMAREA {
  char *area;
  word length, used, pagesize, chunk, minpudl;
};
static_assert(sizeof(VMHMAREA) == 24);
QEL_EXTERN_C void hminit(VMHMAREA *area);
QEL_EXTERN_C void vminitbc(void);
QEL_EXTERN_C void vminit(void);
QEL_EXTERN_C void vminitad(void);
QEL_EXTERN_C void vmterm(void);

// ---- Storage layers (used by the memory manager's own reports and by the
// debugging allocator) ----
QEL_EXTERN_C void *hmgmem(uint32_t length, uint32_t *flags);
QEL_EXTERN_C int hmfmem(void *addr, uint32_t length);
QEL_EXTERN_C void *vvmgpage(uint32_t ocean, VMLAKE **lake, uint32_t length, uint32_t *flags,
                            uint32_t *got);
QEL_EXTERN_C void vvmppage(uint32_t ocean, VMLAKE *lake, void *addr, uint32_t length);
QEL_EXTERN_C void *vvmgpudl(WMPOOL *pool, uint32_t *length, uint32_t flags, uint32_t *flagsout,
                            WMPLIST *plist);
QEL_EXTERN_C void vvmppudl(WMPOOL *pool, VMPUDL *puddle, WMPLIST *plist);
QEL_EXTERN_C void *vvmcget(word *chain, uint32_t length, uint32_t flags, uint32_t *leftover);
QEL_EXTERN_C void vvmcput(word *chain, void *addr, uint32_t length, uint32_t flags);
QEL_EXTERN_C void vvmcfre(WMPOOL *pool, void *addr, uint32_t length, uint32_t flags);
QEL_EXTERN_C void *vm_expcache(int cache, uint32_t flags);
// A descriptor range is three words {start, cursor, end} (VM_GCB words 67-69).
QEL_EXTERN_C wrcode hmidesc(word *range, int index);
QEL_EXTERN_C void *hmgdesc(word *range, uint32_t pages, uint32_t guards);
QEL_EXTERN_C int hmfdesc(void *addr, uint32_t pages);

// ---- Quota figures, flushing, reallocation and pool information ----
// vmflush and vmflush_pool answer 0 when storage went back, else W_ENOMEM.
QEL_EXTERN_C wrcode vmflush(uint32_t flags);
QEL_EXTERN_C wrcode vmflush_pool(WMPOOL *pool);
QEL_EXTERN_C uint32_t vmrthf(uint32_t reason);            // reclaim hook: 2 when storage went back
QEL_EXTERN_C uint32_t vm_get_availmem(void);
QEL_EXTERN_C int vmrtsize(const uint32_t *n);             // 1 when n bytes fit the quota
QEL_EXTERN_C void *vvmthief(uint32_t length, uint32_t *flags);
QEL_EXTERN_C wrcode wmpools(uint32_t *out);                         // wtbl 115
QEL_EXTERN_C wrcode wmrlmem(uint32_t *out, void *hostarg);          // wtbl 378
QEL_EXTERN_C wrcode hmrlmem(uint32_t *figure, void *hostarg);
QEL_EXTERN_C wrcode wmrealc(WMPOOL *pool, void *old, uint32_t oldlen, void **out, uint32_t newlen,
                            uint32_t flags);                        // wtbl 117
QEL_EXTERN_C wrcode wmallom(WMPOOL *pool, void **addr, uint32_t *length, int32_t minimum,
                            int32_t maximum, uint32_t unused, uint32_t flags);  // wtbl 100
QEL_EXTERN_C wrcode wmsize(WMPOOL *pool, uint32_t *length);         // wtbl 121
QEL_EXTERN_C wrcode wmpinfo(WMPOOL *pool, uint32_t what, uint32_t *out);  // wtbl 125
QEL_EXTERN_C uint32_t wmpgsiz(void);                                // wtbl 360
enum : uint32_t { WMPI_BYTES = 1u, WMPI_FREE = 2u, WMPI_PUDDLES = 4u };
// ---- end of quota figures, flushing, reallocation and pool information ----
