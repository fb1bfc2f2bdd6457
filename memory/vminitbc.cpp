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

[[noreturn]] static void no_memory(void) {
  static const char msg[] = "ERROR: NO MEMORY\n";
  ssize_t r = write(2, msg, sizeof msg - 1);
  (void)r;
  _exit(42);
}

extern "C" void hminit(VMHMAREA *a) {
  uint32_t ps = (uint32_t)sysconf(_SC_PAGESIZE);
  uint64_t n = initial_size(getenv("QEL_MEMORY_INITIAL"));
  n = (n + ps - 1) / ps * ps;
  if (n == 0 || n >= 0x100000000ull) no_memory();
  void *p = mmap(nullptr, (size_t)n, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) no_memory();
  a->area = qw(p);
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
  void *p = qp<char>(a->area) + a->used;
  a->used += vm_round(n, 4);
  memset(p, 0, n);
  return p;
}

extern "C" void vminitbc(void) {
  VMHMAREA a;
  hminit(&a);

  VM_GCB *g = vm_gcb();
  if (!g) {
    memset(&vm_static_gcb, 0, sizeof vm_static_gcb);
    g = &vm_static_gcb;
    v_global_gcb_anchor[GCB_VMGCB] = qw(g);
  }
  memcpy(g->eye, "VM_GCB  ", 8);
  g->minpudl = VM_DEFMINPUDL;
  g->memsize = 0xFFFFFFFFu;
  if (word *lim = zn_cell("host.znm.memLimit")) {
    g->memlimitaddr = qw(lim);
    for (;;) {
      word c = __atomic_load_n(lim, __ATOMIC_SEQ_CST);
      if (__atomic_compare_exchange_n(lim, &c, g->memsize, false, __ATOMIC_SEQ_CST,
                                      __ATOMIC_SEQ_CST))
        break;
    }
  }
  g->memsize0 = g->maxquery = g->memsize;
  g->chunk = a.chunk;
  // Without the library's in-use cell the quota runs on a private counter.
  g->inuseaddr = qw(zn_cell("host.znm.meminuse"));
  g->pagesize = a.pagesize;
  g->quotapeak = g->quotarpt = a.length;
  g->pudbytes = g->pudpeak = 0;
  g->mergelimit = VM_MERGELIMIT;
  g->flushretry = VM_FLUSHRETRY;

  // Tables at the start of the area.
  VMOCEAN *oc = (VMOCEAN *)carve(&a, sizeof(VMOCEAN) * VMO_COUNT);
  oc[VMO_HOST].firstsize = oc[VMO_HOST].latersize = VM_HOSTLAKE;
  oc[VMO_THRDSAFE].firstsize = oc[VMO_THRDSAFE].latersize = VM_HOSTLAKE;
  g->oceans = qw(oc);
  g->funptrs = qw(local_funptrs);
  WMPAIR *copy = (WMPAIR *)carve(&a, sizeof local_funptrs);
  memcpy(copy, local_funptrs, sizeof local_funptrs);
  g->funcopy = qw(copy);
  WMPOOL *heap = (WMPOOL *)carve(&a, sizeof(WMPOOL));
  heap->alloc = vmalloc_wmheap;
  heap->free = vmfree_wmheap;
  gcb_word(GCB_HEAP) = qw(heap);
  const char *dbg = getenv("QEL_MEMORY_DEBUG");
  uint32_t dbglen = 0;
  if (dbg) {
    dbglen = (uint32_t)strlen(dbg);
    if (dbglen + 1 > a.length / 4) dbglen = a.length / 4 - 1;
    char *c = (char *)carve(&a, vm_round(dbglen + 1, 4));
    for (uint32_t i = 0; i < dbglen; i++)
      c[i] = (dbg[i] >= 'a' && dbg[i] <= 'z') ? (char)(dbg[i] - 32) : dbg[i];
    g->dbgcopy = qw(c);
  }

  // Caches.
  static const uint32_t sizes[VMC_COUNT] = {sizeof(VMLAKE), sizeof(VMPOND), sizeof(WMPOOL),
                                            sizeof(VMPUDL), sizeof(VMLSEG), sizeof(VMLAKE),
                                            sizeof(VMPOND), sizeof(VMPUDL), sizeof(VMLSEG)};
  for (int i = 0; i < VMC_COUNT; i++) {
    memset(&g->cache[i], 0, sizeof g->cache[i]);
    g->cache[i].elsize = sizes[i];
  }

  // The spare chunk of the caches, then the first pond.
  uint32_t u = a.used, pond;
  if (a.length - u > 4096) pond = vm_round(u + 16384, 1024);
  else pond = vm_round(u, 1024);
  if (pond > a.length) pond = vm_round(u, 1024);
  if (pond > a.length) pond = a.length;
  g->spare = a.area + u;
  g->sparelen = pond - u;
  g->abandoned = 0;

  // The first lake of HOST is the initial area; it is not charged.
  VMLAKE *k = (VMLAKE *)vm_cget(VMC_LAKE, 0);
  VMPOND *p = (VMPOND *)vm_cget(VMC_POND, 0);
  if (!k || !p) no_memory();
  p->addr = a.area + pond;
  p->length = a.length - pond;
  p->flags = 0;
  k->base = a.area;
  k->length = a.length;
  k->free = p->length;
  k->ocean = VMO_HOST;
  if (p->length) {
    k->pond = qw(p);
  } else {
    vm_cput(VMC_POND, p);
  }
  if (k->free >= VM_DEFMINPUDL) {
    oc[VMO_HOST].avfirst = oc[VMO_HOST].avlast = qw(k);
  } else {
    oc[VMO_HOST].cofirst = oc[VMO_HOST].colast = qw(k);
  }

  hmidesc(&g->descstart, 2);

  void *reb = vm_main_reb();
  word task = reb ? vm_reb_task(reb) : vm_current_task();
  WMPOOL *dp = nullptr;
  vm_make_owned(&dp, 0, 65536, WM_HOST | WM_TSEXTRA, 0, task, reb);
  g->dbgpool = qw(dp);

  g->allocfill[0] = g->allocfill[1] = 0x0CA10CA1u;
  g->freefill[0] = g->freefill[1] = 0xEEF4EEF4u;
  g->padsize = 8;
  g->padchar = 'B';
  if (g->dbgcopy) vmoparse(qp<const char>(g->dbgcopy), dbglen);

  WMPOOL *nf = nullptr, *sys = nullptr, *kl = nullptr, *wk = nullptr;
  vm_make_owned(&nf, 0, 1024, WM_NOFRE | WM_SYSTEM, 0, task, reb);
  vm_make_owned(&sys, 0, 131072, WM_SYSTEM, 0, task, reb);
  vm_make_owned(&kl, 0, 1024, WM_KEEPL | WM_SYSTEM, 0, task, reb);
  vm_make_owned(&wk, 16384, 4096, WM_SYSTEM, 0, task, reb);
  g->nofrepool = qw(nf);
  g->syspool = qw(sys);
  g->keeplpool = qw(kl);
  gcb_word(GCB_REBPOOL) = qw(sys);
  gcb_word(GCB_SYSPOOL) = qw(sys);
  gcb_word(GCB_WORKPOOL) = qw(wk);
  // The environment's pool is the system pool; the heap pseudo-pool lives
  // only in GCB word 19, so that it can never forward to itself.
  vm_reb_setpool(reb, sys);
}
