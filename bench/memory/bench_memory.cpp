// Pools against glibc malloc, jemalloc and mimalloc, in one run:
//   W1 alloc/free churn at small sizes (kibbles);
//   W2 mixed sizes 1-4,096 bytes with live sets of 1,000 and 100,000;
//   W3 fixed-size elements;
//   W4 bump allocation then reset (nofree pool against arenas reset);
//   W5 a pool's whole life: create, 200 mixed allocations, delete.
// glibc is called through its own entry points, so that a linked allocator
// that replaces malloc does not hide it; the others through their own APIs
// with sized frees. Prints ns per operation and the ratio pool/baseline.
#include "memory.h"
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <random>
#include <stdio.h>
#include <string.h>
#include <vector>
#if HAVE_JEMALLOC
#include <jemalloc/jemalloc.h>
#endif
#if HAVE_MIMALLOC
#include <mimalloc.h>
#endif

extern "C" void *__libc_malloc(size_t);
extern "C" void __libc_free(void *);

static word bench_gcb[GCB_WORDS];
static volatile uint32_t sink;

struct alloc_if {
  const char *name;
  void *(*start)();                  // a heap or arena for W4/W5, may be null
  void (*end)(void *h);              // destroy it (frees everything)
  void *(*get)(void *h, uint32_t n);
  void (*put)(void *h, void *p, uint32_t n);
};

// ---- pools ----
static WMPOOL *cur_pool;
static void *pool_make(uint32_t isa, uint32_t osa, uint32_t flags, uint32_t el);
static void *pool_start2() { return pool_make(1024, 8192, 0, 0); }
static void pool_end(void *h) { wmpoold((WMPOOL *)h); }
static void *pool_get(void *h, uint32_t n) { WMPOOL *p = h ? (WMPOOL *)h : cur_pool; return p->alloc(p, n, 0); }
static void pool_put(void *h, void *a, uint32_t n) { WMPOOL *p = h ? (WMPOOL *)h : cur_pool; p->free(p, a, n, 0); }

// ---- glibc ----
static void *g_get(void *, uint32_t n) { return __libc_malloc(n); }
static void g_put(void *, void *p, uint32_t) { __libc_free(p); }

#if HAVE_JEMALLOC
static void *je_get(void *h, uint32_t n) {
  return h ? mallocx(n, MALLOCX_ARENA((unsigned)(uintptr_t)h - 1) | MALLOCX_TCACHE_NONE) : mallocx(n, 0);
}
static void je_put(void *h, void *p, uint32_t n) {
  if (h) sdallocx(p, n, MALLOCX_ARENA((unsigned)(uintptr_t)h - 1) | MALLOCX_TCACHE_NONE);
  else sdallocx(p, n, 0);
}
static void *je_start() {
  unsigned a;
  size_t sz = sizeof a;
  if (mallctl("arenas.create", &a, &sz, nullptr, 0)) return nullptr;
  return (void *)(uintptr_t)(a + 1);
}
static void je_end(void *h) {
  char cmd[64];
  snprintf(cmd, sizeof cmd, "arena.%u.destroy", (unsigned)(uintptr_t)h - 1);
  mallctl(cmd, nullptr, nullptr, nullptr, 0);
}
#endif
#if HAVE_MIMALLOC
static void *mi_get(void *h, uint32_t n) { return h ? mi_heap_malloc((mi_heap_t *)h, n) : mi_malloc(n); }
static void mi_put(void *, void *p, uint32_t n) { mi_free_size(p, n); }
static void *mi_start() { return mi_heap_new(); }
static void mi_end(void *h) { mi_heap_destroy((mi_heap_t *)h); }
#endif

static void *pool_make(uint32_t isa, uint32_t osa, uint32_t flags, uint32_t el) {
  WMPOOL *p = nullptr;
  vmkpool(&p, isa, osa, flags, nullptr, el);
  return p;
}

static std::vector<alloc_if> allocators() {
  std::vector<alloc_if> v;
  v.push_back({"pool", pool_start2, pool_end, pool_get, pool_put});
  v.push_back({"glibc", nullptr, nullptr, g_get, g_put});
#if HAVE_JEMALLOC
  v.push_back({"jemalloc", je_start, je_end, je_get, je_put});
#endif
#if HAVE_MIMALLOC
  v.push_back({"mimalloc", mi_start, mi_end, mi_get, mi_put});
#endif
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

static void row(const char *what, const std::vector<double> &ns, const std::vector<alloc_if> &al) {
  printf("%-34s", what);
  for (size_t i = 0; i < ns.size(); i++) printf(" %9.1f", ns[i]);
  printf("  |");
  for (size_t i = 1; i < ns.size(); i++) printf(" %s %.2f", al[i].name, ns[0] / ns[i]);
  printf("\n");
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

int main() {
  v_global_gcb_anchor = bench_gcb;
  vminitbc();
  // As in a running system, the transient ocean also holds pools that live
  // on (the heap pools of other tasks), so that its lake is not unmapped and
  // mapped again with every pool's life.
  WMPOOL *resident = (WMPOOL *)pool_make(1024, 8192, 0, 0);
  (void)resident;
  auto al = allocators();
  printf("ns per operation (median of 7 interleaved rounds); ratio = pool / baseline (below 1: the pool is faster)\n");
  printf("%-34s", "workload");
  for (auto &a : al) printf(" %9s", a.name);
  printf("\n");

  // W1: churn over a ring of 256 live blocks.
  for (uint32_t sz : {8u, 16u, 24u, 48u, 100u, 200u, 256u}) {
    const int ring = 256, ops = 400000;
    std::vector<job> jobs;
    for (auto &a : al) {
      WMPOOL *p = (WMPOOL *)pool_make(0, 65536, 0, 0);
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
                        wmpoold(p);
                      }});
    }
    char name[64];
    snprintf(name, sizeof name, "W1 churn %u bytes", sz);
    row(name, interleaved(jobs, ops), al);
  }

  // W2: mixed sizes, random replacement in a live set.
  double growth[8] = {0};
  for (size_t live : {1000u, 100000u}) {
    const size_t ops = 400000;
    auto sizes = std::make_shared<std::vector<uint32_t>>(mixed_sizes(live + ops, 4096, 11));
    std::mt19937 rng(3);
    auto pick = std::make_shared<std::vector<uint32_t>>(ops);
    for (auto &p : *pick) p = rng() % live;
    std::vector<job> jobs;
    for (auto &a : al) {
      struct st {
        std::vector<void *> blk;
        std::vector<uint32_t> len;
        size_t k;
      };
      auto x = std::make_shared<st>();
      WMPOOL *p = (WMPOOL *)pool_make(0, 262144, 0, 0);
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
                        wmpoold(p);
                      }});
    }
    auto ns = interleaved(jobs, ops);
    char name[64];
    snprintf(name, sizeof name, "W2 mixed 1-4096, live %zu", live);
    row(name, ns, al);
    for (size_t i = 0; i < ns.size(); i++) growth[i] = live == 1000 ? ns[i] : ns[i] / growth[i];
  }
  printf("%-34s", "W2 growth 1k -> 100k live");
  for (size_t i = 0; i < al.size(); i++) printf(" %8.2fx", growth[i]);
  printf("  |");
  for (size_t i = 1; i < al.size(); i++) printf(" %s %.2f", al[i].name, growth[0] / growth[i]);
  printf("\n");

  // W3: fixed-size elements, 1,000 live, LIFO churn.
  for (uint32_t e : {12u, 64u, 200u, 4096u}) {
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

  // W4: bump allocation of 10,000 blocks of 8-128 bytes, then reset.
  {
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
                          } else if (a.start) {
                            void *h = a.start();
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
    row("W4 bump 10,000 then reset", interleaved(jobs, (uint64_t)n * rounds), al);
  }

  // W5: a pool's whole life.
  {
    const int cycles = 2000, n = 200;
    auto sizes = std::make_shared<std::vector<uint32_t>>(mixed_sizes(n, 512, 9));
    std::vector<job> jobs;
    for (auto &a : al) {
      auto v = std::make_shared<std::vector<void *>>(n);
      jobs.push_back({[&a, v, sizes] {
                        auto &sz = *sizes;
                        for (int c = 0; c < cycles; c++) {
                          void *h = a.start ? a.start() : nullptr;
                          for (int i = 0; i < n; i++) (*v)[i] = a.get(h, sz[i]);
                          if (a.end) a.end(h);
                          else for (int i = 0; i < n; i++) a.put(nullptr, (*v)[i], sz[i]);
                        }
                      },
                      nullptr});
    }
    row("W5 pool life, per allocation", interleaved(jobs, (uint64_t)cycles * n), al);
  }
  return 0;
}
