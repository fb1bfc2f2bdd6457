// Reallocation: wmrealc against glibc realloc and mimalloc's mi_realloc, in
// one run. glibc's realloc, malloc and free are taken by dlsym on the handle
// of libc.so.6; mimalloc by mi_malloc/mi_realloc/mi_free.
//
// R1: a block grows from 16 bytes to 4 KB by doubling (wmrealc with
//     WM_KEEPL), then shrinks back to 16 bytes by halving, in place
//     (flags 0x2C: WM_KEEPL, in place only, no reclaim); 8 reallocations a
//     direction, 16 a cycle. The baselines do the same sizes with realloc.
// R2: a block grows from 100 bytes to 64 KB in steps of 100 bytes (reported
//     only: wmrealc always moves a block that grows past its rounded size).
// Rounds are interleaved: in each of 7 rounds every allocator makes an
// untimed warm-up pass, then a timed one; the median counts. Beside each
// figure: the page faults of the timed passes per 1,000 reallocations and
// the share of their time the kernel spent (getrusage), which is what
// storage faulted in fresh costs.
#include "memory.h"
#include "gcb.h"
#include <algorithm>
#include <chrono>
#include <dlfcn.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <vector>
#if HAVE_MIMALLOC
#include <mimalloc.h>
#endif

static word bench_gcb[GCB_WORDS];
static WMPOOL *pool;
static volatile uint32_t sink;

struct realloc_if {
  const char *name;
  void *(*get)(uint32_t n);
  void *(*resize)(void *p, uint32_t oldn, uint32_t n, bool shrink);
  void (*put)(void *p, uint32_t n);
};

// ---- the pool ----
static void *pool_get(uint32_t n) { return pool->alloc(pool, n, WM_KEEPL); }
static void *pool_resize(void *p, uint32_t oldn, uint32_t n, bool shrink) {
  void *out = nullptr;
  uint32_t f = shrink ? (uint32_t)(WM_KEEPL | WM_INPLACE | WM_NORECL) : (uint32_t)WM_KEEPL;
  if (wmrealc(pool, p, oldn, &out, n, f) != 0) return nullptr;
  return out;
}
static void pool_put(void *p, uint32_t n) { pool->free(pool, p, n, WM_KEEPL); }

// ---- glibc ----
static void *(*g_malloc)(size_t);
static void *(*g_realloc)(void *, size_t);
static void (*g_free)(void *);
static void *g_get(uint32_t n) { return g_malloc(n); }
static void *g_resize(void *p, uint32_t, uint32_t n, bool) { return g_realloc(p, n); }
static void g_put(void *p, uint32_t) { g_free(p); }

#if HAVE_MIMALLOC
static void *mi_get(uint32_t n) { return mi_malloc(n); }
static void *mi_resize(void *p, uint32_t, uint32_t n, bool) { return mi_realloc(p, n); }
static void mi_put(void *p, uint32_t) { mi_free(p); }
#endif

static double now_ns() {
  return (double)std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// R1: cycles of doubling then halving; answers the reallocations done.
static uint64_t r1(const realloc_if &a, int cycles) {
  uint64_t ops = 0;
  for (int c = 0; c < cycles; c++) {
    uint32_t n = 16;
    char *p = (char *)a.get(n);
    p[0] = (char)c;
    for (; n < 4096; n *= 2, ops++) {
      p = (char *)a.resize(p, n, n * 2, false);
      p[n] = 1;
    }
    for (; n > 16; n /= 2, ops++) {
      p = (char *)a.resize(p, n, n / 2, true);
      sink = sink + (uint8_t)p[0];
    }
    a.put(p, n);
  }
  return ops;
}

// R2: +100-byte steps to 64 KB.
static uint64_t r2(const realloc_if &a, int cycles) {
  uint64_t ops = 0;
  for (int c = 0; c < cycles; c++) {
    uint32_t n = 100;
    char *p = (char *)a.get(n);
    for (; n + 100 <= 65536; n += 100, ops++) {
      p = (char *)a.resize(p, n, n + 100, false);
      p[n] = 1;
    }
    a.put(p, n);
  }
  return ops;
}

static double sys_ns(const rusage &u) {
  return (double)u.ru_stime.tv_sec * 1e9 + (double)u.ru_stime.tv_usec * 1e3;
}

static void run(const char *what, uint64_t (*w)(const realloc_if &, int), int cycles,
                const std::vector<realloc_if> &al, bool goal) {
  const int rounds = 7;
  std::vector<std::vector<double>> ns(al.size());
  std::vector<double> faults(al.size()), sys(al.size()), wall(al.size()), opsum(al.size());
  for (int r = 0; r < rounds; r++)
    for (size_t i = 0; i < al.size(); i++) {
      w(al[i], cycles / 10 + 1);
      rusage u0, u1;
      getrusage(RUSAGE_SELF, &u0);
      double t0 = now_ns();
      uint64_t ops = w(al[i], cycles);
      double t = now_ns() - t0;
      getrusage(RUSAGE_SELF, &u1);
      ns[i].push_back(t / (double)ops);
      faults[i] += (double)(u1.ru_minflt - u0.ru_minflt);
      sys[i] += sys_ns(u1) - sys_ns(u0);
      wall[i] += t;
      opsum[i] += (double)ops;
    }
  printf("%s\n", what);
  std::vector<double> med;
  for (size_t i = 0; i < al.size(); i++) {
    std::sort(ns[i].begin(), ns[i].end());
    med.push_back(ns[i][rounds / 2]);
    printf("  %-10s %8.1f ns a reallocation  %7.2f page faults a 1,000  kernel %3.0f%% of the time\n",
           al[i].name, med[i], faults[i] * 1000.0 / opsum[i], 100.0 * sys[i] / wall[i]);
  }
  size_t best = 1;
  for (size_t i = 2; i < al.size(); i++)
    if (med[i] < med[best]) best = i;
  printf("  pool / best baseline (%s): %.2f%s\n", al[best].name, med[0] / med[best],
         goal ? "" : "  (reported only)");
  for (size_t i = 1; i < al.size(); i++)
    if (i != best) printf("  pool / %s: %.2f\n", al[i].name, med[0] / med[i]);
}

int main(int argc, char **argv) {
  // A workload name (R1, R2) as argument runs that one only.
  const char *only = argc > 1 ? argv[1] : nullptr;
  setvbuf(stdout, nullptr, _IOLBF, 0);
  v_global_gcb_anchor = bench_gcb;
  vminitbc();
  vmkpool(&pool, 65536, 65536, 0, nullptr, 0);
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!libc || !pool) return 1;
  g_malloc = (void *(*)(size_t))dlsym(libc, "malloc");
  g_realloc = (void *(*)(void *, size_t))dlsym(libc, "realloc");
  g_free = (void (*)(void *))dlsym(libc, "free");
  if (!g_malloc || !g_realloc || !g_free) return 1;
  std::vector<realloc_if> al = {{"pool", pool_get, pool_resize, pool_put},
                                {"glibc", g_get, g_resize, g_put}};
#if HAVE_MIMALLOC
  al.push_back({"mimalloc", mi_get, mi_resize, mi_put});
#endif
  printf("workload:\n"
         "  R1 20,000 cycles: 16 B to 4 KB by doubling, back to 16 B by halving (16 reallocations)\n"
         "     pool: wmrealc, WM_KEEPL growing, 0x2C (length-keeping, in place, no reclaim) shrinking\n"
         "  R2 200 cycles: 100 B to 64 KB in steps of 100 B (655 reallocations)\n"
         "  7 interleaved rounds, each with an untimed warm-up; medians\n\n");
  if (!only || strcmp(only, "R1") == 0) run("R1 doubling and halving", r1, 20000, al, true);
  if (!only || strcmp(only, "R2") == 0) run("R2 +100-byte growth to 64 KB", r2, 200, al, false);
  return 0;
}
