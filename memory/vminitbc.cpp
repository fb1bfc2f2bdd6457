// First stage of the memory manager: the initial area, VM_GCB, the oceans,
// the caches, the strategy table and the first pools.
#include "vm.h"
#include "zn.h"
#include <stdlib.h>
#include <sys/mman.h>
#include <unistd.h>

static VM_GCB vm_static_gcb;

// QEL_MEMORY_INITIAL: a decimal number with an optional K, M, G or T;
// anything unreadable or too large reads as 4,294,967,295.
static uint32_t initial_size(const char *s) {
  if (!s) return VM_INITAREA;
  uint64_t v = 0;
  const char *c = s;
  if (*c < '0' || *c > '9') return 0xFFFFFFFFu;
  while (*c >= '0' && *c <= '9') {
    v = v * 10 + (uint64_t)(*c - '0');
    if (v > 0xFFFFFFFFull) return 0xFFFFFFFFu;
    c++;
  }
  int shift = 0;
  switch (*c) {
    case 'k': case 'K': shift = 10; c++; break;
    case 'm': case 'M': shift = 20; c++; break;
    case 'g': case 'G': shift = 30; c++; break;
    case 't': case 'T': shift = 40; c++; break;
    default: break;
  }
  if (*c) return 0xFFFFFFFFu;
  if (shift && v > (0xFFFFFFFFull >> shift)) return 0xFFFFFFFFu;
  return (uint32_t)(v << shift);
}

// What start-up ends with when the initial area cannot be had.
static const char vm_msg_nomem[] = "ERROR: NO MEMORY\n";
enum : int { VM_XNOMEM = 42 };

[[noreturn]] static void no_memory(void) {
  ssize_t r = write(2, vm_msg_nomem, sizeof vm_msg_nomem - 1);
  (void)r;
  _exit(VM_XNOMEM);
}

extern "C" void hminit(VMHMAREA *a) {
  uint32_t ps = (uint32_t)sysconf(_SC_PAGESIZE);
  uint64_t n = initial_size(getenv("QEL_MEMORY_INITIAL"));
  n = (n + ps - 1) / ps * ps;
  if (n == 0 || n >= 0x100000000ull) no_memory();
  void *p = mmap(nullptr, (size_t)n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) no_memory();
  a->area = (char *)p;
  a->length = (uint32_t)n;
  a->used = 0;
  a->pagesize = ps;
  a->chunk = VM_DEFCHUNK;
  a->minpudl = VM_DEFMINPUDL;
}

// The address of a 32-bit cell the kernel library offers under a name, or 0.
static word *zn_cell(const char *name) {
  zn_handle *h = gcb_ptr<zn_handle>(GCB_ZNHANDLE);
  if (!h || !h->ops || !h->ops->config_get) return nullptr;
  zn_char32 n32[64];
  int len = zn_c32(n32, 64, name);
  word *out = nullptr;
  uint32_t size = 4;
  if (h->ops->config_get(h, n32, len, ZN_CFG_INT64, &out, &size) != 0) return nullptr;
  return out;
}

static void *carve(VMHMAREA *a, uint32_t n) {
  void *p = a->area + a->used;
  a->used += vm_round(n, 4);
  memset(p, 0, n);
  return p;
}

// Start-up values of the debugging allocator and of the first pools.
enum : uint32_t {
  VM_ALLOCFILL = 0x0CA10CA1u,  // allocation fill pattern
  VM_FREEFILL = 0xEEF4EEF4u,   // free fill pattern
  VM_PADCHAR = 'B',            // sentinel pad character
  VM_PADSIZE = 8,
  VM_CACHEGAP = 16384,         // room of the caches before the first pond
  VM_SMALLAREA = 4096,         // an area with no more left gets no cache gap
  VM_DBGOSA = 65536,           // the debugging allocator's pool
  VM_NOFREOSA = 1024,          // the nofree system pool
  VM_SYSOSA = 131072,          // the system pool
  VM_KEEPLOSA = 1024,          // the length-keeping system pool
  VM_WORKISA = 16384, VM_WORKOSA = 4096,  // the system work pool
};

// The memory size, unlimited at start, is also written into the kernel
// library's limit cell, by compare-and-swap until it sticks; the quota runs
// on the library's in-use cell, or on a private counter without one.
static void set_limits(VM_GCB *g, const VMHMAREA *a) {
  g->minpudl = VM_DEFMINPUDL;
  g->memsize = 0xFFFFFFFFu;
  if (word *lim = zn_cell("host.znm.memLimit")) {
    g->memlimitaddr = lim;
    for (;;) {
      word c = __atomic_load_n(lim, __ATOMIC_SEQ_CST);
      if (__atomic_compare_exchange_n(lim, &c, g->memsize, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST))
        break;
    }
  }
  g->memsize0 = g->maxquery = g->memsize;
  g->chunk = a->chunk;
  g->inuseaddr = zn_cell("host.znm.meminuse");
  g->pagesize = a->pagesize;
  g->quotapeak = g->quotarpt = a->length;
  g->pudbytes = g->pudpeak = 0;
  g->mergelimit = VM_MERGELIMIT;
  g->flushretry = VM_FLUSHRETRY;
}

// The tables at the start of the area: the ocean table, the copy of the
// strategy table, the heap pseudo-pool (GCB word 19 only) and the
// upper-cased copy of QEL_MEMORY_DEBUG. Answers the length of that copy.
static uint32_t lay_out_tables(VM_GCB *g, VMHMAREA *a) {
  VMOCEAN *oc = (VMOCEAN *)carve(a, sizeof(VMOCEAN) * VMO_COUNT);
  oc[VMO_HOST].firstsize = oc[VMO_HOST].latersize = VM_HOSTLAKE;
  oc[VMO_THRDSAFE].firstsize = oc[VMO_THRDSAFE].latersize = VM_HOSTLAKE;
  g->oceans = oc;
  g->funptrs = local_funptrs;
  WMPAIR *copy = (WMPAIR *)carve(a, sizeof local_funptrs);
  memcpy(copy, local_funptrs, sizeof local_funptrs);
  g->funcopy = copy;
  WMPOOL *heap = (WMPOOL *)carve(a, sizeof(WMPOOL));
  heap->alloc = vmalloc_wmheap;
  heap->free = vmfree_wmheap;
  gcb_word(GCB_HEAP) = qw(heap);
  const char *dbg = getenv("QEL_MEMORY_DEBUG");
  if (!dbg) return 0;
  uint32_t dbglen = (uint32_t)strlen(dbg);
  if (dbglen + 1 > a->length / 4) dbglen = a->length / 4 - 1;
  char *c = (char *)carve(a, vm_round(dbglen + 1, 4));
  for (uint32_t i = 0; i < dbglen; i++)
    c[i] = (dbg[i] >= 'a' && dbg[i] <= 'z') ? (char)(dbg[i] - 32) : dbg[i];
  g->dbgcopy = c;
  return dbglen;
}

static void init_caches(VM_GCB *g) {
  static const uint32_t sizes[VMC_COUNT] = {sizeof(VMLAKE), sizeof(VMPOND), sizeof(WMPOOL),
                                            sizeof(VMPUDL), sizeof(VMLSEG), sizeof(VMLAKE),
                                            sizeof(VMPOND), sizeof(VMPUDL), sizeof(VMLSEG)};
  for (int i = 0; i < VMC_COUNT; i++) {
    memset(&g->cache[i], 0, sizeof g->cache[i]);
    g->cache[i].elsize = sizes[i];
  }
}

// The rest of the area: the spare chunk of the caches, then the first pond,
// which makes the area the first lake of HOST. That lake is not charged.
static void first_lake(VM_GCB *g, const VMHMAREA *a) {
  uint32_t u = a->used, pond;
  if (a->length - u > VM_SMALLAREA) pond = vm_round(u + VM_CACHEGAP, 1024);
  else pond = vm_round(u, 1024);
  if (pond > a->length) pond = vm_round(u, 1024);
  if (pond > a->length) pond = a->length;
  g->spare = a->area + u;
  g->sparelen = pond - u;
  g->abandoned = 0;

  VMOCEAN *oc = g->oceans;
  VMLAKE *k = (VMLAKE *)vm_cget(VMC_LAKE, 0);
  VMPOND *p = (VMPOND *)vm_cget(VMC_POND, 0);
  if (!k || !p) no_memory();
  p->addr = a->area + pond;
  p->length = a->length - pond;
  p->flags = 0;
  k->base = a->area;
  k->length = a->length;
  k->free = p->length;
  k->ocean = VMO_HOST;
  if (p->length) {
    k->pond = p;
  } else {
    vm_cput(VMC_POND, p);
  }
  if (k->free >= VM_DEFMINPUDL) {
    oc[VMO_HOST].av.first = oc[VMO_HOST].av.last = k;
  } else {
    oc[VMO_HOST].co.first = oc[VMO_HOST].co.last = k;
  }
}

static void debug_defaults(VM_GCB *g) {
  g->allocfill[0] = g->allocfill[1] = VM_ALLOCFILL;
  g->freefill[0] = g->freefill[1] = VM_FREEFILL;
  g->padsize = VM_PADSIZE;
  g->padchar = VM_PADCHAR;
}

// The first pools, owned by REB "HOST" of MAIN: the nofree system pool, the
// system pool (GCB words 5 and 12), the length-keeping pool and the work
// pool (GCB word 81).
static void first_pools(VM_GCB *g, word task, void *reb) {
  WMPOOL *nf = nullptr, *sys = nullptr, *kl = nullptr, *wk = nullptr;
  vm_make_owned(&nf, 0, VM_NOFREOSA, WM_NOFRE | WM_SYSTEM, 0, task, reb);
  vm_make_owned(&sys, 0, VM_SYSOSA, WM_SYSTEM, 0, task, reb);
  vm_make_owned(&kl, 0, VM_KEEPLOSA, WM_KEEPL | WM_SYSTEM, 0, task, reb);
  vm_make_owned(&wk, VM_WORKISA, VM_WORKOSA, WM_SYSTEM, 0, task, reb);
  g->nofrepool = nf;
  g->syspool = sys;
  g->keeplpool = kl;
  gcb_word(GCB_REBPOOL) = qw(sys);
  gcb_word(GCB_SYSPOOL) = qw(sys);
  gcb_word(GCB_WORKPOOL) = qw(wk);
  // The environment's pool is the system pool; the heap pseudo-pool lives
  // only in GCB word 19, so that it can never forward to itself.
  vm_reb_setpool(reb, sys);
}

extern "C" void vminitbc(void) {
  VMHMAREA a;
  hminit(&a);
  VM_GCB *g = gcb_ptr<VM_GCB>(GCB_VMGCB);
  if (!g) {
    memset(&vm_static_gcb, 0, sizeof vm_static_gcb);
    g = &vm_static_gcb;
    gcb_word(GCB_VMGCB) = qw(g);
  }
  memcpy(g->eye, "VM_GCB  ", 8);
  vm_runs_boot();
  set_limits(g, &a);
  uint32_t dbglen = lay_out_tables(g, &a);
  init_caches(g);
  first_lake(g, &a);
  hmidesc(&g->descstart, 2);

  void *reb = vm_main_reb();
  word task = reb ? vm_reb_task(reb) : vm_current_task();
  WMPOOL *dp = nullptr;
  vm_make_owned(&dp, 0, VM_DBGOSA, WM_HOST | WM_TSEXTRA, 0, task, reb);
  g->dbgpool = dp;
  debug_defaults(g);
  if (g->dbgcopy) vmoparse(g->dbgcopy, dbglen);
  first_pools(g, task, reb);
}
