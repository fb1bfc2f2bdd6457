// Mark/release stack benchmark: wmsxtnd/wmsshrk on a task's stack against
// glibc's obstack (obstack_alloc/obstack_free over glibc malloc), the same
// sequence of sizes, the same chunk (4,096 bytes), a release to a mark
// taken at the start of every pass. The obstack runs twice: with glibc's
// defaults, whose free gives the top of the heap back to the system after
// every pass (trim threshold 128 KB), and with trimming off (mallopt), its
// best form here; the ratio is against the faster of the two.
#include <obstack.h>
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <malloc.h>
#include <string.h>
#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <vector>
#include "memory.h"

static word bench_gcb[GCB_WORDS];

// obstack's chunks come from glibc's own malloc and free, reached through
// the handle of libc.so.6.
static void *(*glibc_malloc)(size_t);
static void (*glibc_free)(void *);
static int (*glibc_mallopt)(int, int);
static void *chunk_alloc(size_t n) { return glibc_malloc(n); }
static void chunk_free(void *p) { glibc_free(p); }
#define obstack_chunk_alloc chunk_alloc
#define obstack_chunk_free chunk_free

static double now() {
  return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Interleaved rounds: in each, every contender makes an untimed pass, then
// a timed one; the median of 7 counts, in ns per allocation.
static std::vector<double> interleaved(std::vector<std::function<void()>> passes, uint64_t ops) {
  const int rounds = 7;
  std::vector<std::vector<double>> t(passes.size());
  for (int r = 0; r < rounds; r++)
    for (size_t i = 0; i < passes.size(); i++) {
      passes[i]();
      double a = now();
      passes[i]();
      t[i].push_back((now() - a) / (double)ops);
    }
  std::vector<double> ns;
  for (auto &v : t) {
    std::sort(v.begin(), v.end());
    ns.push_back(v[rounds / 2]);
  }
  return ns;
}

int main() {
  setvbuf(stdout, nullptr, _IOLBF, 0);
  void *libc = dlopen("libc.so.6", RTLD_NOW | RTLD_NOLOAD);
  glibc_malloc = libc ? (void *(*)(size_t))dlsym(libc, "malloc") : nullptr;
  glibc_free = libc ? (void (*)(void *))dlsym(libc, "free") : nullptr;
  glibc_mallopt = libc ? (int (*)(int, int))dlsym(libc, "mallopt") : nullptr;
  if (!glibc_malloc || !glibc_free || !glibc_mallopt) {
    printf("glibc malloc not found\n");
    return 1;
  }
  v_global_gcb_anchor = bench_gcb;
  vminitbc();
  // The stack's pool as a merged task's heap pool is made (ISA 1,024, OSA 4,096).
  WMPOOL *pool = nullptr;
  vmkpool(&pool, 1024, 4096, 0, nullptr, 0);
  WMSTACK st;
  memset(&st, 0, sizeof st);
  st.extend = wmsxtnd;
  st.shrink = wmsshrk;
  st.task = nullptr;
  st.pool = st.pool2 = pool;
  st.chunk = 4096;
  struct obstack ob;
  obstack_specify_allocation(&ob, 4096, 0, chunk_alloc, chunk_free);

  const int n = 10000;
  struct work { const char *what; std::vector<uint32_t> sizes; };
  std::vector<work> works(3);
  works[0].what = "10,000 blocks of 16 bytes, then released to the mark";
  works[0].sizes.assign(n, 16);
  works[1].what = "10,000 blocks of 1-128 bytes (log-uniform), then released";
  works[2].what = "10,000 blocks of 1-2,048 bytes (log-uniform), then released";
  std::mt19937 rng(7);
  for (int w = 1; w <= 2; w++) {
    double top = w == 1 ? 128.0 : 2048.0;
    for (int i = 0; i < n; i++) {
      double e = std::uniform_real_distribution<double>(0.0, std::log(top))(rng);
      works[w].sizes.push_back((uint32_t)std::max(1.0, std::floor(std::exp(e))));
    }
  }
  printf("workload: a mark, then N extensions writing one byte each, then a release to the mark;\n"
         "chunk 4,096 bytes; ns per extension (median of 7 interleaved rounds, each after an untimed pass)\n"
         "baseline: glibc obstack_alloc/obstack_free, chunks from glibc malloc (%p) and free (%p)\n",
         (void *)glibc_malloc, (void *)glibc_free);
  volatile uint32_t sink = 0;
  for (auto &w : works) {
    const std::vector<uint32_t> &sz = w.sizes;
    auto stack_pass = [&] {
      wmsxtnd(&st, 4, WMS_NOEND);
      void *mark = wmsgptr(&st);
      for (uint32_t s : sz) {
        char *p = (char *)st.extend(&st, s, WMS_NOEND);
        p[0] = (char)s;
        sink = sink + (uint8_t)p[0];
      }
      st.shrink(&st, mark);
    };
    auto obstack_pass = [&] {
      char *mark = (char *)obstack_alloc(&ob, 4);
      for (uint32_t s : sz) {
        char *p = (char *)obstack_alloc(&ob, s);
        p[0] = (char)s;
        sink = sink + (uint8_t)p[0];
      }
      obstack_free(&ob, mark);
    };
    auto obstack_notrim = [&] {
      glibc_mallopt(M_TRIM_THRESHOLD, 1 << 30);
      obstack_pass();
      glibc_mallopt(M_TRIM_THRESHOLD, 128 * 1024);
    };
    std::vector<double> ns = interleaved({stack_pass, obstack_pass, obstack_notrim}, (uint64_t)sz.size());
    double best = std::min(ns[1], ns[2]);
    printf("%s\n  stack %6.2f  obstack %6.2f  obstack without trimming %6.2f  ratio to the best %.2f%s\n",
           w.what, ns[0], ns[1], ns[2], ns[0] / best, ns[0] <= best ? "" : "  (above the goal of 1)");
  }
  obstack_free(&ob, nullptr);
  wmpoold(pool);
  return 0;
}
