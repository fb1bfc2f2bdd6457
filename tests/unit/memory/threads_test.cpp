// Thread-safe pools used from threads outside the task world while the task
// world keeps using ordinary pools: the records both kinds share (the pool
// blocks, the spare chunk of the caches, the list of all pools, the owner's
// pool list, the pool counter) must stay whole.
#include "vmtest.h"
#include "../../../memory/vm.h"
#include <gtest/gtest.h>
#include <atomic>
#include <chrono>
#include <stdio.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Lengths that reach every road: the kibble classes, the free chain and,
// with a small OSA, new puddles and lakes.
const uint32_t lengths[] = {8, 16, 40, 100, 256, 300, 1000, 2000, 5000, 9000};

struct Worker {
  uint32_t flags;          // creation flags of the worker's own pools
  int rounds;              // pools created and deleted
  int live;                // pools alive at once in a round
  uint8_t mark;            // fill byte of the worker's blocks
  std::atomic<int> *bad;   // blocks found overwritten, failed calls
};

WMPOOL *make(uint32_t flags, std::atomic<int> *bad) {
  WMPOOL *p = nullptr;
  if (vm_make_owned(&p, 1024, 4096, flags, 0, qw(&vm_harness::main), nullptr) != 0 || !p) {
    ++*bad;
    return nullptr;
  }
  return p;
}

// Fills blocks of one pool with the mark and checks them before the free.
void use_pool(WMPOOL *p, uint8_t mark, int seed, std::atomic<int> *bad) {
  void *blocks[10];
  for (int i = 0; i < 10; i++) {
    uint32_t n = lengths[(seed + i) % 10];
    blocks[i] = vmalloc_handler(p, n, 0);
    if (!blocks[i]) { ++*bad; continue; }
    memset(blocks[i], mark, n);
  }
  for (int i = 0; i < 10; i++) {
    uint32_t n = lengths[(seed + i) % 10];
    if (!blocks[i]) continue;
    const uint8_t *b = (const uint8_t *)blocks[i];
    for (uint32_t k = 0; k < n; k++)
      if (b[k] != mark) { ++*bad; break; }
    vmfree_handler(p, blocks[i], n, 0);
  }
}

std::atomic<bool> go{false};

void run_worker(Worker w) {
  while (!go.load()) {}
  std::vector<WMPOOL *> pools(w.live);
  for (int r = 0; r < w.rounds; r++) {
    for (int i = 0; i < w.live; i++) pools[i] = make(w.flags, w.bad);
    for (int i = 0; i < w.live; i++)
      if (pools[i]) use_pool(pools[i], w.mark, r + i, w.bad);
    for (int i = 0; i < w.live; i++)
      if (pools[i] && wmpoold(pools[i]) != 0) ++*w.bad;
  }
}

// Threads sharing one thread-safe pool.
void run_sharer(WMPOOL *shared, uint8_t mark, int rounds, std::atomic<int> *bad) {
  while (!go.load()) {}
  for (int r = 0; r < rounds; r++) use_pool(shared, mark, r, bad);
}

int count_pools(WMPOOL *first, bool owner_links) {
  int n = 0;
  for (WMPOOL *p = first; p && n < 1000000; p = owner_links ? p->onext : p->next) n++;
  return n;
}

TEST(ThreadSafePools, CreationUseAndDeletionBesideOrdinaryPools) {
  vm_harness::boot();
  vminit();
  VM_GCB *g = vm_gcb();
  WMPLIST *plist = vm_task_plist(qw(&vm_harness::main));
  int pools0 = count_pools(g->pools, false), owned0 = count_pools(plist->first, true);
  word serial0 = g->poolcnt;

  // Lists made cyclic by a lost update spin for ever: the watchdog turns
  // that into a failure.
  std::thread([] {
    std::this_thread::sleep_for(std::chrono::seconds(120));
    fputs("the pools did not come back within 120 seconds\n", stderr);
    _exit(3);
  }).detach();
  std::atomic<int> bad{0};
  WMPOOL *shared = make(WM_THRDSAFE, &bad);
  ASSERT_NE(nullptr, shared);
  const int rounds = 2000, live = 8, share_rounds = 20000;
  // The creator of thread-safe pools is one thread: the mutex of a new pool
  // comes from the system pool, which only the task world may use at once.
  std::thread ts(run_worker, Worker{WM_THRDSAFE, rounds, live, 0xA1, &bad});
  std::thread s1(run_sharer, shared, (uint8_t)0xB2, share_rounds, &bad);
  std::thread s2(run_sharer, shared, (uint8_t)0xC3, share_rounds, &bad);
  // The task world: ordinary pools of two oceans, one after the other
  // (the run token lets one task run at a time).
  go = true;
  run_worker(Worker{0, rounds / 2, live, 0xD4, &bad});
  run_worker(Worker{WM_SYSTEM, rounds / 2, live, 0xE5, &bad});
  ts.join();
  s1.join();
  s2.join();
  EXPECT_EQ(0, wmpoold(shared));

  EXPECT_EQ(0, bad.load());
  EXPECT_EQ(serial0 + 1 + 2u * rounds * live, g->poolcnt);
  EXPECT_EQ(pools0, count_pools(g->pools, false));
  EXPECT_EQ(owned0, count_pools(plist->first, true));
  // Every pool block went back to its cache once: a new creation per block
  // gets distinct blocks.
  std::vector<WMPOOL *> again;
  for (int i = 0; i < 4 * live; i++) {
    WMPOOL *p = make(i % 2 ? uint32_t(WM_THRDSAFE) : 0u, &bad);
    ASSERT_NE(nullptr, p);
    for (WMPOOL *q : again) ASSERT_NE(q, p);
    again.push_back(p);
  }
  for (WMPOOL *p : again) EXPECT_EQ(0, wmpoold(p));
  vmterm();
}

}  // namespace
