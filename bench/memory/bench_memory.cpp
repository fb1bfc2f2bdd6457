// Pools against glibc malloc, jemalloc and mimalloc, in one run:
//   W1 alloc/free churn at small sizes (kibbles);
//   W2 mixed sizes 1-4,096 bytes with live sets of 1,000 and 100,000, with
//      the bytes each allocator maps per live byte;
//   W3 fixed-size elements;
//   W4 bump allocation then reset (nofree pool reset, against an arena
//      reset and a heap destroyed);
//   W5 a pool's whole life: create, 200 mixed allocations, delete;
//   W6 W1's churn in a thread-safe pool.
// Every baseline is reached through its own symbols: glibc's malloc and free
// by dlsym on the handle of libc.so.6 itself (the process's plain malloc is
// whichever linked allocator comes first), jemalloc by malloc and free taken
// from its library's handle (mallocx/sdallocx inside an arena), mimalloc by
// mi_malloc/mi_free. The library each entry point resolves
// to is printed. Each allocator runs in its ordinary best configuration:
// jemalloc with its thread cache, and for the workloads where the pool is
// reset or deleted, one arena and one explicit thread cache made once, the
// cache flushed and the arena reset where the pool resets; mimalloc with a
// heap made and destroyed where the pool is made and deleted. There both
// also free the blocks one by one on their ordinary path, and the faster
// form counts.
// Prints ns per operation, the ratio pool/baseline for each baseline and
// names the best baseline.
#include "memory.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <functional>
#include <malloc.h>
#include <memory>
#include <random>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#if HAVE_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif
#if HAVE_MIMALLOC
#include <mimalloc.h>
#endif

static word bench_gcb[GCB_WORDS];

struct alloc_if {
  const char *name;
  // A heap whose life is a pool's life (W4, W5): begin makes one (or takes
  // the one made at start), end frees everything in it. Null begin: no such
  // heap, every block is freed by itself.
  void *(*begin)();
  void (*end)(void *h);
  void *(*get)(void *h, uint32_t n);
  void (*put)(void *h, void *p, uint32_t n);
  // Bytes this allocator has mapped (or committed) by its own count.
  uint64_t (*mapped)();
  const char *mapped_what;
};

// ---- pools ----
static WMPOOL *cur_pool;
static void *pool_make(uint32_t isa, uint32_t osa, uint32_t flags, uint32_t el) {
  WMPOOL *p = nullptr;
  vmkpool(&p, isa, osa, flags, nullptr, el);
  return p;
}
static void *pool_begin() { return pool_make(1024, 8192, 0, 0); }
static void pool_end(void *h) { wmpoold((WMPOOL *)h); }
static void *pool_get(void *h, uint32_t n) { WMPOOL *p = h ? (WMPOOL *)h : cur_pool; return p->alloc(p, n, 0); }
static void pool_put(void *h, void *a, uint32_t n) { WMPOOL *p = h ? (WMPOOL *)h : cur_pool; p->free(p, a, n, 0); }
// Every mapping of the memory manager is charged to its in-use counter.
static uint64_t pool_mapped() {
  VM_GCB *g = vm_gcb();
  if (!g) return 0;
  return *(g->inuseaddr ? g->inuseaddr : &g->privinuse);
}

// ---- glibc, through libc.so.6's own symbols ----
static void *(*g_malloc)(size_t);
static void (*g_free)(void *);
static struct mallinfo2 (*g_mallinfo2)();
static void *g_get(void *, uint32_t n) { return g_malloc(n); }
static void g_put(void *, void *p, uint32_t) { g_free(p); }
static uint64_t g_mapped() {
  struct mallinfo2 m = g_mallinfo2();
  return (uint64_t)m.arena + m.hblkhd;  // the main heap and the mapped blocks
}
static bool glibc_open() {
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!libc) return false;
  g_malloc = (void *(*)(size_t))dlsym(libc, "malloc");
  g_free = (void (*)(void *))dlsym(libc, "free");
  g_mallinfo2 = (struct mallinfo2 (*)())dlsym(libc, "mallinfo2");
  return g_malloc && g_free && g_mallinfo2;
}

#if HAVE_JEMALLOC
// One arena and one thread cache, made once; reset frees the arena's blocks.
struct je_heap {
  unsigned arena, tcache;
  int flags;
  size_t reset_mib[3];
};
static je_heap je_h;
// Outside a heap's life, jemalloc's own malloc and free (its fastest path),
// taken from its library's handle.
static void *(*je_malloc)(size_t);
static void (*je_free)(void *);
static void *je_get(void *h, uint32_t n) { return h ? mallocx(n, ((je_heap *)h)->flags) : je_malloc(n); }
static void je_put(void *h, void *p, uint32_t n) {
  if (h) sdallocx(p, n, ((je_heap *)h)->flags);
  else je_free(p);
}
static void *je_begin() { return &je_h; }
static void je_end(void *h) {
  je_heap *j = (je_heap *)h;
  // The arena's reset requires every cache that holds its blocks flushed.
  mallctl("tcache.flush", nullptr, nullptr, &j->tcache, sizeof j->tcache);
  mallctlbymib(j->reset_mib, 3, nullptr, nullptr, nullptr, 0);
}
static uint64_t je_mapped() {
  uint64_t e = 1;
  size_t sz = sizeof e;
  mallctl("epoch", &e, &sz, &e, sz);
  size_t m = 0;
  sz = sizeof m;
  if (mallctl("stats.mapped", &m, &sz, nullptr, 0)) return 0;
  return m;
}
static bool je_open() {
  void *lib = dlopen("libjemalloc.so.2", RTLD_NOW | RTLD_NOLOAD);
  if (!lib) return false;
  je_malloc = (void *(*)(size_t))dlsym(lib, "malloc");
  je_free = (void (*)(void *))dlsym(lib, "free");
  if (!je_malloc || !je_free) return false;
  size_t sz = sizeof je_h.arena;
  if (mallctl("arenas.create", &je_h.arena, &sz, nullptr, 0)) return false;
  sz = sizeof je_h.tcache;
  if (mallctl("tcache.create", &je_h.tcache, &sz, nullptr, 0)) return false;
  je_h.flags = (int)(MALLOCX_ARENA(je_h.arena) | MALLOCX_TCACHE(je_h.tcache));
  size_t len = 3;
  if (mallctlnametomib("arena.0.reset", je_h.reset_mib, &len)) return false;
  je_h.reset_mib[1] = je_h.arena;
  return true;
}
#endif
#if HAVE_MIMALLOC
static void *mi_get(void *h, uint32_t n) { return h ? mi_heap_malloc((mi_heap_t *)h, n) : mi_malloc(n); }
// mi_free: faster here than the sized mi_free_size.
static void mi_put(void *, void *p, uint32_t) { mi_free(p); }
static void *mi_begin() { return mi_heap_new(); }
static void mi_end(void *h) { mi_heap_destroy((mi_heap_t *)h); }
static uint64_t mi_mapped() {
  size_t el, us, sy, rss, prss, commit = 0, pcommit, pf;
  mi_process_info(&el, &us, &sy, &rss, &prss, &commit, &pcommit, &pf);
  return commit;
}
#endif

// Which object an entry point resolves to.
static void where(const char *what, const void *fn) {
  Dl_info d{};
  const char *lib = dladdr(fn, &d) && d.dli_fname ? d.dli_fname : "?";
  printf("  %-26s -> %s (%s)\n", what, lib, d.dli_sname ? d.dli_sname : "?");
}

static std::vector<alloc_if> allocators() {
  std::vector<alloc_if> v;
  v.push_back({"pool", pool_begin, pool_end, pool_get, pool_put, pool_mapped, "in-use counter"});
  printf("entry points:\n");
  if (glibc_open()) {
    v.push_back({"glibc", nullptr, nullptr, g_get, g_put, g_mapped, "mallinfo2 arena+hblkhd"});
    where("glibc malloc", (const void *)g_malloc);
    where("glibc free", (const void *)g_free);
  } else {
    printf("  glibc: libc.so.6's malloc not found, left out\n");
  }
#if HAVE_JEMALLOC
  if (je_open()) {
    v.push_back({"jemalloc", je_begin, je_end, je_get, je_put, je_mapped, "stats.mapped"});
    where("jemalloc malloc", (const void *)je_malloc);
    where("jemalloc free", (const void *)je_free);
    where("jemalloc mallocx (heaps)", (const void *)&mallocx);
    where("jemalloc sdallocx (heaps)", (const void *)&sdallocx);
    bool tc = false;
    size_t sz = sizeof tc;
    mallctl("opt.tcache", &tc, &sz, nullptr, 0);
    printf("  jemalloc opt.tcache %s; arena %u with tcache %u for heap lives\n", tc ? "on" : "off",
           je_h.arena, je_h.tcache);
  } else {
    printf("  jemalloc: arena or thread cache not made, left out\n");
  }
#endif
#if HAVE_MIMALLOC
  v.push_back({"mimalloc", mi_begin, mi_end, mi_get, mi_put, mi_mapped, "mi_process_info commit"});
  where("mimalloc mi_malloc", (const void *)&mi_malloc);
  where("mimalloc mi_free", (const void *)&mi_free);
#endif
  void *(*plain)(size_t) = &malloc;
  where("(plain malloc, not used)", (const void *)plain);
  return v;
}

static double now() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A workload's pass for one allocator, and what ends its state.
struct job {
  std::function<void()> pass, done;
};

// Times the passes of all allocators in interleaved rounds, so that a
// machine whose speed drifts during the run affects every allocator alike.
// In each round every allocator makes an untimed pass, which brings its own
// state back into the caches after the others' passes, then a timed one.
// Returns the median of each allocator's rounds in ns per operation.
static std::vector<double> interleaved(std::vector<job> jobs, uint64_t ops) {
  const int rounds = 7;
  std::vector<std::vector<double>> t(jobs.size());
  for (int r = 0; r < rounds; r++)
    for (size_t i = 0; i < jobs.size(); i++) {
      jobs[i].pass();
      double a = now();
      jobs[i].pass();
      t[i].push_back((now() - a) / (double)ops);
    }
  for (auto &j : jobs)
    if (j.done) j.done();
  std::vector<double> ns;
  for (auto &v : t) {
    std::sort(v.begin(), v.end());
    ns.push_back(v[rounds / 2]);
  }
  return ns;
}


// Sizes log-uniform over 1..max.
static std::vector<uint32_t> mixed_sizes(size_t n, uint32_t max, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> d(0, std::log2((double)max));
  std::vector<uint32_t> v(n);
  for (auto &s : v) {
    s = (uint32_t)std::exp2(d(rng));
    if (s < 1) s = 1;
    if (s > max) s = max;
  }
  return v;
}

// One row: each allocator's figure, the ratio pool/baseline for each
// baseline, and the best (lowest) baseline with its ratio.
static void row(const char *what, const std::vector<double> &v, const std::vector<alloc_if> &al,
                const char *fmt = " %9.1f") {
  printf("%-34s", what);
  for (double x : v) printf(fmt, x);
  printf("  |");
  size_t best = 1;
  for (size_t i = 1; i < v.size(); i++) {
    printf(" %s %.2f", al[i].name, v[0] / v[i]);
    if (v[i] < v[best]) best = i;
  }
  if (v.size() > 1) printf("  | best %s, ratio %.2f", al[best].name, v[0] / v[best]);
  printf("\n");
}

// Resident set size of this process in bytes.
static uint64_t rss() {
  FILE *f = fopen("/proc/self/statm", "r");
  unsigned long pages = 0, res = 0;
  if (f) {
    if (fscanf(f, "%lu %lu", &pages, &res) != 2) res = 0;
    fclose(f);
  }
  return (uint64_t)res * (uint64_t)sysconf(_SC_PAGESIZE);
}

// Memory of W2 for one allocator, in a child process that starts from the
// state the parent had before any timing: the allocator's own count of bytes
// mapped, and the resident set, each before the live set is built and after
// one pass of replacements, per byte live at the end. The child's vectors
// are made before the first reading, so that an allocator that serves the
// process's plain malloc counts nothing of the benchmark's own.
struct memfig {
  double mapped, resident;
};
static memfig w2_memory(const alloc_if &a, size_t live, const std::vector<uint32_t> &sizes,
                        const std::vector<uint32_t> &pick) {
  memfig m{-1, -1};
  int fd[2];
  if (pipe(fd)) return m;
  pid_t pid = fork();
  if (pid < 0) {
    close(fd[0]);
    close(fd[1]);
    return m;
  }
  if (pid == 0) {
    close(fd[0]);
    std::vector<void *> blk(live);
    std::vector<uint32_t> len(live);
    uint64_t m0 = a.mapped(), r0 = rss();
    cur_pool = a.get == pool_get ? (WMPOOL *)pool_make(0, 262144, 0, 0) : nullptr;
    for (size_t i = 0; i < live; i++) {
      len[i] = sizes[i];
      blk[i] = a.get(nullptr, len[i]);
      memset(blk[i], 1, len[i]);
    }
    size_t k = live;
    for (uint32_t j : pick) {
      a.put(nullptr, blk[j], len[j]);
      len[j] = sizes[k++ % sizes.size()];
      blk[j] = a.get(nullptr, len[j]);
      memset(blk[j], 1, len[j]);
    }
    uint64_t m1 = a.mapped(), r1 = rss(), bytes = 0;
    for (uint32_t l : len) bytes += l;
    memfig out{(double)(m1 - m0) / (double)bytes, (double)(r1 - r0) / (double)bytes};
    if (write(fd[1], &out, sizeof out) != (ssize_t)sizeof out) _exit(1);
    _exit(0);
  }
  close(fd[1]);
  if (read(fd[0], &m, sizeof m) != (ssize_t)sizeof m) m = {-1, -1};
  close(fd[0]);
  int st;
  waitpid(pid, &st, 0);
  return m;
}


// W4 and W5 for an allocator with heaps: the same blocks also freed one by
// one on its ordinary path (thread cache included), timed in the same
// interleaved rounds as every other pass. The allocator's figure is the
// faster of its two forms; both are printed.
static job block_free_form(const alloc_if &a, std::shared_ptr<std::vector<void *>> v,
                           std::shared_ptr<std::vector<uint32_t>> sizes, int reps, int n) {
  return {[&a, v, sizes, reps, n] {
            auto &sz = *sizes;
            for (int r = 0; r < reps; r++) {
              for (int i = 0; i < n; i++) (*v)[i] = a.get(nullptr, sz[i]);
              for (int i = 0; i < n; i++) a.put(nullptr, (*v)[i], sz[i]);
            }
          },
          nullptr};
}
static void heap_row(const char *what, std::vector<job> jobs, const std::vector<alloc_if> &al,
                     int reps, int n, std::shared_ptr<std::vector<uint32_t>> sizes) {
  std::vector<size_t> of;
  for (size_t i = 1; i < al.size(); i++)
    if (al[i].begin) {
      of.push_back(i);
      jobs.push_back(block_free_form(al[i], std::make_shared<std::vector<void *>>(n), sizes, reps, n));
    }
  auto ns = interleaved(jobs, (uint64_t)reps * n);
  std::vector<double> best(ns.begin(), ns.begin() + (long)al.size());
  char note[256];
  int k = snprintf(note, sizeof note, "  (heap freed whole / blocks freed one by one:");
  for (size_t j = 0; j < of.size(); j++) {
    double h = ns[of[j]], f = ns[al.size() + j];
    best[of[j]] = std::min(h, f);
    k += snprintf(note + k, sizeof note - (size_t)k, " %s %.1f / %.1f", al[of[j]].name, h, f);
  }
  row(what, best, al);
  printf("%s)\n", note);
}

int main(int argc, char **argv) {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  // A workload name (W1 ... W6) as argument runs that one only.
  const char *only = argc > 1 ? argv[1] : nullptr;
  auto runs = [only](const char *w) { return !only || strcmp(only, w) == 0; };
  v_global_gcb_anchor = bench_gcb;
  vminitbc();
  // As in a running system, the transient ocean also holds pools that live
  // on (the heap pools of other tasks), so that its lake is not unmapped and
  // mapped again with every pool's life.
  WMPOOL *resident = (WMPOOL *)pool_make(1024, 8192, 0, 0);
  (void)resident;
  auto al = allocators();
  printf("\nworkload:\n"
         "  W1 400,000 frees and allocations of one size over a ring of 256 live blocks\n"
         "  W2 400,000 replacements at random in a live set of 1,000, 10,000 or 100,000 blocks,\n"
         "     sizes log-uniform over 1-4,096 bytes; memory after one such pass\n"
         "  W3 200 rounds of 1,000 allocations of one size, freed in reverse order\n"
         "  W4 50 rounds of 10,000 allocations of 1-128 bytes (log-uniform), each then reset\n"
         "  W5 2,000 lives of a heap: made, 200 allocations of 1-512 bytes, freed whole\n"
         "  W6 W1 in a thread-safe pool (WM_THRDSAFE), single thread\n");

  // W2's workload, and its memory measured first, each allocator in a child
  // process of its own started from the same state.
  const size_t w2_ops = 400000;
  const size_t w2_live[] = {1000u, 10000u, 100000u};
  std::vector<std::shared_ptr<std::vector<uint32_t>>> w2_sizes, w2_pick;
  std::vector<std::vector<memfig>> w2_mem;
  for (size_t live : w2_live) {
    if (!runs("W2")) break;
    w2_sizes.push_back(std::make_shared<std::vector<uint32_t>>(mixed_sizes(live + w2_ops, 4096, 11)));
    std::mt19937 rng(3);
    auto pick = std::make_shared<std::vector<uint32_t>>(w2_ops);
    for (auto &p : *pick) p = rng() % live;
    w2_pick.push_back(pick);
    std::vector<memfig> m;
    for (auto &a : al) m.push_back(w2_memory(a, live, *w2_sizes.back(), *pick));
    w2_mem.push_back(m);
  }

  printf("\nns per operation (median of 7 rounds; in each round every allocator makes an untimed\n"
         "warm-up pass, then a timed one, allocators in turn); ratio = pool / baseline (below 1:\n"
         "the pool is faster); best = the fastest baseline of the row\n");
  printf("%-34s", "workload");
  for (auto &a : al) printf(" %9s", a.name);
  printf("\n");

  // W1: churn over a ring of 256 live blocks; W6 the same in a thread-safe
  // pool (WM_THRDSAFE: its own mutex around every call), against the same
  // baselines, which are all thread-safe.
  auto churn = [&al](const char *label, uint32_t sz, uint32_t poolflags) {
    const int ring = 256, ops = 400000;
    std::vector<job> jobs;
    for (auto &a : al) {
      WMPOOL *p = &a == &al[0] ? (WMPOOL *)pool_make(0, 65536, poolflags, 0) : nullptr;
      auto slot = std::make_shared<std::vector<void *>>(ring, nullptr);
      jobs.push_back({[&a, p, slot, sz] {
                        cur_pool = p;
                        auto &v = *slot;
                        for (int i = 0; i < ops; i++) {
                          void *&s = v[i & (ring - 1)];
                          if (s) a.put(nullptr, s, sz);
                          s = a.get(nullptr, sz);
                          *(volatile char *)s = (char)i;
                        }
                      },
                      [&a, p, slot, sz] {
                        cur_pool = p;
                        for (auto &s : *slot)
                          if (s) a.put(nullptr, s, sz);
                        if (p) wmpoold(p);
                      }});
    }
    char name[64];
    snprintf(name, sizeof name, "%s %u bytes", label, sz);
    row(name, interleaved(jobs, ops), al);
  };
  if (runs("W1"))
    for (uint32_t sz : {8u, 16u, 24u, 48u, 100u, 200u, 256u}) churn("W1 churn", sz, 0);

  // W2: mixed sizes, random replacement in a live set.
  double growth[8] = {0};
  for (size_t w = 0; w < 3 && runs("W2"); w++) {
    const size_t live = w2_live[w], ops = w2_ops;
    auto sizes = w2_sizes[w];
    auto pick = w2_pick[w];
    std::vector<job> jobs;
    for (auto &a : al) {
      struct st {
        std::vector<void *> blk;
        std::vector<uint32_t> len;
        size_t k;
      };
      auto x = std::make_shared<st>();
      WMPOOL *p = &a == &al[0] ? (WMPOOL *)pool_make(0, 262144, 0, 0) : nullptr;
      cur_pool = p;
      x->blk.resize(live);
      x->len.resize(live);
      for (size_t i = 0; i < live; i++) {
        x->len[i] = (*sizes)[i];
        x->blk[i] = a.get(nullptr, x->len[i]);
      }
      x->k = live;
      jobs.push_back({[&a, p, x, sizes, pick] {
                        cur_pool = p;
                        auto &sz = *sizes;
                        for (size_t i = 0; i < ops; i++) {
                          uint32_t j = (*pick)[i];
                          a.put(nullptr, x->blk[j], x->len[j]);
                          x->len[j] = sz[x->k++ % sz.size()];
                          x->blk[j] = a.get(nullptr, x->len[j]);
                          *(volatile char *)x->blk[j] = 1;
                        }
                      },
                      [&a, p, x, live] {
                        cur_pool = p;
                        for (size_t i = 0; i < live; i++) a.put(nullptr, x->blk[i], x->len[i]);
                        if (p) wmpoold(p);
                      }});
    }
    auto ns = interleaved(jobs, ops);
    char name[64];
    snprintf(name, sizeof name, "W2 mixed 1-4096, live %zu", live);
    row(name, ns, al);
    std::vector<double> mapped, res;
    for (auto &m : w2_mem[w]) {
      mapped.push_back(m.mapped);
      res.push_back(m.resident);
    }
    snprintf(name, sizeof name, "  mapped/live byte, live %zu", live);
    row(name, mapped, al, " %9.2f");
    snprintf(name, sizeof name, "  resident/live byte, live %zu", live);
    row(name, res, al, " %9.2f");
    for (size_t i = 0; i < ns.size(); i++)
      if (w == 0) growth[i] = ns[i];
      else if (w == 2) growth[i] = ns[i] / growth[i];
  }
  if (runs("W2")) {
    printf("%-34s", "W2 growth 1k -> 100k live");
    for (size_t i = 0; i < al.size(); i++) printf(" %8.2fx", growth[i]);
    printf("  |");
    for (size_t i = 1; i < al.size(); i++) printf(" %s %.2f", al[i].name, growth[0] / growth[i]);
    printf("\n");
  }

  // W6: W1's churn in a thread-safe pool.
  if (runs("W6"))
    for (uint32_t sz : {16u, 48u, 200u}) churn("W6 thread-safe churn", sz, WM_THRDSAFE);

  // W3: fixed-size elements, 1,000 live, LIFO churn.
  for (uint32_t e : {12u, 64u, 200u, 4096u}) {
    if (!runs("W3")) break;
    const int ops = 200000, live = 1000;
    std::vector<job> jobs;
    for (auto &a : al) {
      bool pool = &a == &al[0];
      WMPOOL *p = pool ? (WMPOOL *)pool_make(e * 100, e * 100, 0, e) : nullptr;
      auto v = std::make_shared<std::vector<void *>>(live);
      jobs.push_back({[&a, p, v, e] {
                        cur_pool = p;
                        for (int r = 0; r < ops / live; r++) {
                          for (int i = 0; i < live; i++) (*v)[i] = a.get(nullptr, e);
                          for (int i = live - 1; i >= 0; i--) a.put(nullptr, (*v)[i], e);
                        }
                      },
                      [p] {
                        if (p) wmpoold(p);
                      }});
    }
    char name[64];
    snprintf(name, sizeof name, "W3 fixed %u-byte elements", e);
    row(name, interleaved(jobs, ops), al);
  }

  // W4: bump allocation of 10,000 blocks of 1-128 bytes, then reset: the
  // nofree pool is reset, jemalloc's arena is reset, mimalloc's heap is
  // destroyed and made anew, glibc frees every block.
  if (runs("W4")) {
    const int n = 10000, rounds = 50;
    auto sizes = std::make_shared<std::vector<uint32_t>>(mixed_sizes(n, 128, 5));
    std::vector<job> jobs;
    for (auto &a : al) {
      bool pool = &a == &al[0];
      auto v = std::make_shared<std::vector<void *>>(n);
      WMPOOL *nf = pool ? (WMPOOL *)pool_make(65536, 65536, WM_NOFRE, 0) : nullptr;
      jobs.push_back({[&a, nf, v, sizes] {
                        auto &sz = *sizes;
                        for (int r = 0; r < rounds; r++) {
                          if (nf) {
                            for (int i = 0; i < n; i++) (*v)[i] = nf->alloc(nf, sz[i], 0);
                            wmpoolr(nf);
                          } else if (a.begin) {
                            void *h = a.begin();
                            for (int i = 0; i < n; i++) (*v)[i] = a.get(h, sz[i]);
                            a.end(h);
                          } else {
                            for (int i = 0; i < n; i++) (*v)[i] = a.get(nullptr, sz[i]);
                            for (int i = 0; i < n; i++) a.put(nullptr, (*v)[i], sz[i]);
                          }
                        }
                      },
                      [nf] {
                        if (nf) wmpoold(nf);
                      }});
    }
    heap_row("W4 bump 10,000 then reset", jobs, al, rounds, n, sizes);
  }

  // W5: a pool's whole life: the pool is made and deleted, jemalloc's arena
  // reset, mimalloc's heap made and destroyed, glibc frees every block.
  if (runs("W5")) {
    const int cycles = 2000, n = 200;
    auto sizes = std::make_shared<std::vector<uint32_t>>(mixed_sizes(n, 512, 9));
    std::vector<job> jobs;
    for (auto &a : al) {
      auto v = std::make_shared<std::vector<void *>>(n);
      jobs.push_back({[&a, v, sizes] {
                        auto &sz = *sizes;
                        for (int c = 0; c < cycles; c++) {
                          void *h = a.begin ? a.begin() : nullptr;
                          for (int i = 0; i < n; i++) (*v)[i] = a.get(h, sz[i]);
                          if (a.end) a.end(h);
                          else for (int i = 0; i < n; i++) a.put(nullptr, (*v)[i], sz[i]);
                        }
                      },
                      nullptr});
    }
    heap_row("W5 pool life, per allocation", jobs, al, cycles, n, sizes);
  }
  printf("\nmemory counters: ");
  for (auto &a : al) printf("%s %s; ", a.name, a.mapped_what);
  printf("resident = RSS growth of the child, the same way for all\n");
  return 0;
}
