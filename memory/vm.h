// Internal routines of the memory manager, shared by the files of memory/.
#pragma once
#include "memory.h"

#if defined(QEL_SANITIZE) && QEL_SANITIZE
#include <sanitizer/asan_interface.h>
#define VM_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define VM_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define VM_POISON(p, n) ((void)(p), (void)(n))
#define VM_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

// Fatal internal error code of the memory manager's own consistency checks.
inline constexpr wrcode VM_ENEVER = wrcode(0x80000805u);

// Debug switch bits read by the core (the full set belongs to the keyword parser).
// The reclaim hooks a shortage of pages runs: message queues, images, the
// message library and return codes.
enum : uint32_t { VM_RECLAIM_MASK = 0x5Cu };

enum : uint32_t { VMD_FILL = 0x1u, VMD_SCANFREES = 0x1000u };

// Message numbers of component 14 used by the bad-free reports.
enum : int32_t { VM_MSGCOMP = 14, VM_MSG_NOTINPOOL = 34, VM_MSG_OVERLAP = 35 };

// The memory manager's block inside the layers: their callers are services
// that found it through the checked vm_gcb(), or pools, which exist only
// once start-up has made it.
static inline VM_GCB *vm_g() { return (VM_GCB *)(uintptr_t)v_global_gcb_anchor[GCB_VMGCB]; }

extern "C" {
// Strategy table.
extern const WMPAIR local_funptrs[WMS_COUNT];
extern const uint8_t vm_klogs[16];

void *vmalloc_deleted(WMPOOL *, uint32_t, uint32_t);
void vmfree_deleted(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_normal(WMPOOL *, uint32_t, uint32_t);
void vmfree_normal(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_fixed(WMPOOL *, uint32_t, uint32_t);
void vmfree_fixed(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_nofree(WMPOOL *, uint32_t, uint32_t);
void vmfree_nofree(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_kibbles(WMPOOL *, uint32_t, uint32_t);
void vmfree_kibbles(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_debug(WMPOOL *, uint32_t, uint32_t);
void vmfree_debug(WMPOOL *, void *, uint32_t, uint32_t);
int hmtfail(const char *point);
void *vmalloc_mmap(WMPOOL *, uint32_t, uint32_t);
void vmfree_mmap(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_znm(WMPOOL *, uint32_t, uint32_t);
void vmfree_znm(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_native(WMPOOL *, uint32_t, uint32_t);
void vmfree_native(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_purify(WMPOOL *, uint32_t, uint32_t);
void vmfree_purify(WMPOOL *, void *, uint32_t, uint32_t);
void *vmalloc_wmheap(WMPOOL *, uint32_t, uint32_t);
void vmfree_wmheap(WMPOOL *, void *, uint32_t, uint32_t);
void merge_kibbles(WMPOOL *pool);
void vm_kibbles_recut(WMPOOL *pool);
void vm_kibble_push(WMPOOL *pool, int k, char *a);
void vm_kibbles_to_chain(WMPOOL *pool, uint32_t limit, bool bybytes);
// A length-keeping block of a kibble pool without a mutex, no zeroing, that
// grows from osz to nsz bytes (headers included, nsz at most 4,096): the new
// block from its list or the run cache, the contents copied when asked, the
// old block freed; null when no block of nsz is at hand (nothing changed).
void *vm_keepl_move(WMPOOL *pool, char *old, uint32_t osz, uint32_t nsz, bool copy, uint32_t flags);

// The special strategies (kernel pools, native pools, the debugging allocator),
// the crash dump, the keyword parser and the memory thief.
WMPOOL *vmkpool_znm(WMPOOL *pool, uint32_t elsize, uint32_t flags);
int vmnative_supported(void);
wrcode vmpoolc_debug(WMPOOL *pool);
void vmpoold_debug(WMPOOL *pool);
void vmpoolr_debug(WMPOOL *pool);
void wmpoold_znm(WMPOOL *pool);
void wmpoolr_znm(WMPOOL *pool);
void vvmcrash(WMPOOL *pool);
wrcode vmoparse(const char *text, uint32_t len);

// Memory tracer records (nothing while the kernel library's tracing is off).
enum : word { VMT_NEWLAKE = 0, VMT_MERGED = 1, VMT_UNMAPPED = 2, VMT_TRIMMED = 3 };
void vm_trace_pool(WMPOOL *pool, WMPLIST *plist);
void vm_trace_pool_end(WMPOOL *pool);
void vm_trace_puddle(WMPOOL *pool, int32_t bytes);
void vm_trace_lake(uint32_t ocean, int32_t bytes, word event);

// Quota.
uint32_t vm_get_quota(uint32_t n);
void vm_release_quota(uint32_t n);
void vm_raise_peaks(void);

// Control-block caches.
void *vm_cget(int cache, uint32_t flags);
void vm_cput(int cache, void *rec);
WMPOOL *vm_pool_block_get(uint32_t flags);  // both under the memory mutex
void vm_pool_block_put(WMPOOL *pool);

// Failure reaction, reports and the console.
void vm_increment_deficit(uint32_t length, uint32_t flags);
void vm_allocation_failure(uint32_t length, uint32_t flags);
void vm_console(const char *text);
void vm_badfree(WMPOOL *pool, int32_t msg);
bool vm_in_puddle(WMPOOL *pool, const char *addr);
void vm_puddle_gone(void);  // a puddle went back: forgets vm_in_puddle's last find

// Locks.
void vm_plock_slow(WMPOOL *pool);
void vm_punlock_slow(WMPOOL *pool);
void vm_mlock(void);
void vm_munlock(void);

// Owners: pool lists, deficits and usage statistics of tasks and REBs.
word vm_task_id(void *task);              // 1 resolves to the running task
WTTCB *vm_task(word task);                // the task block of a task id
WMPLIST *vm_task_plist(word task);
WMPLIST *vm_tcb_plist(WTTCB *task);
int32_t *vm_task_deficit(word task);
bool vm_task_system(word task);
word vm_reb_task(void *reb);
WMPLIST *vm_reb_plist(void *reb);
void vm_reb_setpool(void *reb, WMPOOL *pool);
void *vm_main_reb(void);
WMPLIST *vm_pool_plist(WMPOOL *pool);
word vm_current_task(void);
void vm_usage(WTTCB *task, int32_t bytes);

// Pool creation and owners.
wrcode vm_make_owned(WMPOOL **out, uint32_t isa, uint32_t osa, uint32_t flags, uint32_t elsize,
                     word task, void *reb);
wrcode vm_make_fixed(WMPOOL **out, uint32_t e, uint32_t initial, uint32_t next, uint32_t flags,
                     word task, void *reb);
void vm_release_puddles(WMPOOL *pool, WMPLIST *plist);

// The run cache of kibble pools (vmruns.cpp; its take and give are inline in
// vm_runs.h): runs of 512-4,096 bytes freed lately, by size. drain:
// every cached run onto the chain, true when there was any; forget: the
// pool's cache dropped without touching its runs (reset, deletion).
bool vm_runs_drain(WMPOOL *pool);
void vm_runs_forget(WMPOOL *pool);
uint32_t vm_runs_bytes(WMPOOL *pool);
uint32_t vm_runs_largest(WMPOOL *pool);
void vm_runs_boot(void);  // every slot free: the memory manager starts

// Free chain internals exposed to the layers above it.
uint32_t vm_chain_bytes(word chain);
bool vm_chain_covers(word chain, word a);  // a lies inside a free run
uint32_t vm_chain_count(word chain);
uint32_t vm_chain_largest(word chain);
bool vm_chain_check(word chain);
void vm_chain_drop(word *chain);  // empties a chain, giving back its directory
void vm_chain_take_small(word *chain, uint32_t max, void (*take)(void *ctx, char *a, uint32_t l),
                         void *ctx);
}

// The pool's own mutex, for thread-safe pools only.
static inline void vm_plock(WMPOOL *pool) {
  if (pool->mutex) vm_plock_slow(pool);
}
static inline void vm_punlock(WMPOOL *pool) {
  if (pool->mutex) vm_punlock_slow(pool);
}

// Bytes in use rise by n; the peak and the report peak follow. The report
// peak never exceeds the peak (it only ever restarts lower), so one
// comparison serves the common case.
static inline void vm_raise_inuse(WMPOOL *pool, uint32_t n) {
  int32_t u = pool->inuse + (int32_t)n;
  pool->inuse = u;
  if (u > pool->rptpeak) {
    pool->rptpeak = u;
    if (u > pool->peak) pool->peak = u;
  }
}

// Kibble class of a request of 1 to 256 bytes: vm_klogs[(n - 1) >> 4].
// Without a branch: (n - 1) | 15 has its top bit at 3 for 1 to 16 bytes, at
// 4 for 17 to 32, and so on.
static inline int vm_klog(uint32_t n) { return (31 - __builtin_clz((n - 1) | 15u)) - 3; }

static inline uint32_t vm_round(uint32_t n, uint32_t m) { return (n + m - 1) / m * m; }
static inline uint32_t vm_effective(const WMPOOL *p) { return p->understrat ? p->understrat : p->strategy; }
