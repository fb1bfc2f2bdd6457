// Start-up: the initial area and its size variable, VM_GCB, the first pools.
#include "vmtest.h"
#include "../../../memory/vm.h"
#include <gtest/gtest.h>
#include <stdlib.h>

namespace {

// Looks at the host ocean's `av` chain and falls back to `co` when that is empty, so the lookup
// works whichever chain start-up left the initial area on. The result is null when both are empty;
// callers need `boot()` first.
VMLAKE *first_host_lake() {
  VMOCEAN *oc = vm_gcb()->oceans;
  return oc[VMO_HOST].av.first ? oc[VMO_HOST].av.first : oc[VMO_HOST].co.first;
}

struct Startup : ::testing::Test {
  // The variable belongs to the process and would outlive the test: later tests that boot without
  // setting it would start with the last value used here, such as 8k.
  void TearDown() override { unsetenv("QEL_MEMORY_INITIAL"); }
};

TEST_F(Startup, InitialAreaSizes) {
  // Both suffix cases are covered, and the null row stands for an unset variable. 100000 shows the
  // rounding: 24 * 4096 = 98304 is too short, so 25 * 4096 = 102400 is expected.
  struct { const char *value; uint32_t length; } cases[] = {
      {nullptr, 65536}, {"1M", 1048576}, {"512k", 524288}, {"64K", 65536}, {"100000", 102400},
      {"8k", 8192},
  };
  for (auto &c : cases) {
    if (c.value) setenv("QEL_MEMORY_INITIAL", c.value, 1);
    else unsetenv("QEL_MEMORY_INITIAL");
    vm_harness::boot();
    VMLAKE *k = first_host_lake();
    ASSERT_NE(nullptr, k) << (c.value ? c.value : "default");
    EXPECT_EQ(c.length, k->length) << (c.value ? c.value : "default");
    EXPECT_EQ(nullptr, k->segs.first);
  }
}

TEST_F(Startup, ImpossibleInitialAreaEndsWithExit42) {
  // 4G is 2^32, one more than a 32-bit length can hold. 4294967295 still fits, but its next
  // multiple of 4096 is 2^32 again. The empty text must fail too, unlike an unset variable, which
  // gives the default.
  for (const char *v : {"abc", "5G", "4G", "4294967295", "", "12Q", "0"}) {
    setenv("QEL_MEMORY_INITIAL", v, 1);
    // The boot runs in a child process, so its exit leaves this loop alive, and the text is
    // matched against the child's stderr.
    EXPECT_EXIT(vm_harness::boot(), ::testing::ExitedWithCode(42), "ERROR: NO MEMORY") << v;
  }
}

TEST_F(Startup, FirstPondFollowsTheTablesAndTheCacheGap) {
  vm_harness::boot();
  VM_GCB *g = vm_gcb();
  VMLAKE *k = first_host_lake();
  // The tables: ocean table, strategy copy, heap pseudo-pool.
  uint32_t u = sizeof(VMOCEAN) * 4 + sizeof local_funptrs + sizeof(WMPOOL);
  // The pond's earliest offset: the tables, then a gap of 16384 bytes, brought to a 1024 boundary.
  uint32_t pond = vm_round(u + 16384, 1024);
  VMPOND *p = k->pond;
  ASSERT_NE(nullptr, p);
  // Pools of the start-up may have taken from the front of the pond.
  EXPECT_GE(p->addr, k->base + pond);
  // `u` contains the same two sizes as the right side, so they cancel out: the strategy copy must
  // start exactly four `VMOCEAN` entries after the lake's base.
  EXPECT_EQ(qw(k->base) + u, qw(g->funcopy) + sizeof local_funptrs + sizeof(WMPOOL));
  EXPECT_EQ((void *)k->base, (void *)g->oceans);
  // The initial area is not charged: the in-use cell holds exactly the
  // lakes mapped since (the work pool's first puddle needs one).
  uint32_t mapped = 0;
  VMOCEAN *oc = g->oceans;
  for (uint32_t o = 0; o < VMO_COUNT; o++)
    for (VMLAKE *first : {oc[o].av.first, oc[o].co.first})
      for (VMLAKE *l = first; l; l = l->next)
        if (l != k) mapped += l->length;
  // Keeps the next comparison from passing as 0 == 0 when no further lake was mapped.
  EXPECT_NE(0u, mapped);
  EXPECT_EQ(mapped, vm_harness::meminuse);
}

TEST_F(Startup, VmGcbAndTheFirstPools) {
  vm_harness::boot();
  VM_GCB *g = vm_gcb();
  EXPECT_EQ(0, memcmp(g->eye, "VM_GCB  ", 8));
  EXPECT_EQ(0xFFFFFFFFu, g->memsize);
  // `boot()` zeroes this cell before `vminitbc()` runs, so the full 32-bit value can only have
  // been stored by start-up.
  EXPECT_EQ(0xFFFFFFFFu, vm_harness::memlimit);
  // Compares addresses, not contents: the manager must count in the very cell the library handed
  // out, or `meminuse` would not follow its lakes.
  EXPECT_EQ(&vm_harness::meminuse, g->inuseaddr);
  EXPECT_EQ(2000u, g->mergelimit);
  EXPECT_EQ(3u, g->flushretry);
  EXPECT_EQ(0x0CA10CA1u, g->allocfill[0]);
  EXPECT_EQ(0xEEF4EEF4u, g->freefill[1]);
  EXPECT_EQ((word)'B', g->padchar);
  EXPECT_EQ(8u, g->padsize);
  EXPECT_EQ(gcb_word(GCB_SYSPOOL), gcb_word(GCB_REBPOOL));
  EXPECT_EQ(g->syspool, gcb_ptr<WMPOOL>(GCB_SYSPOOL));
  // The environment's pool word holds the system pool, never the pseudo-pool.
  EXPECT_EQ(g->syspool, vm_harness::host.pool);
  WMPOOL *heap = gcb_ptr<WMPOOL>(GCB_HEAP);
  EXPECT_EQ((wm_alloc_fn)vmalloc_wmheap, heap->alloc);
  WMPOOL *wk = gcb_ptr<WMPOOL>(GCB_WORKPOOL);
  EXPECT_EQ(16384u, wk->isa);
  EXPECT_EQ(4096u, wk->osa);
  struct { WMPOOL *pool; uint32_t osa, flags, strategy; } cases[] = {
      {g->nofrepool, 1024, WM_NOFRE | WM_SYSTEM, WMS_NOFREE},
      {g->syspool, 131072, WM_SYSTEM, WMS_KIBBLES},
      {g->keeplpool, 1024, WM_KEEPL | WM_SYSTEM, WMS_KIBBLES},
      {g->dbgpool, 65536, WM_HOST | WM_TSEXTRA, WMS_KIBBLES},
  };
  for (auto &c : cases) {
    WMPOOL *p = c.pool;
    ASSERT_NE(nullptr, p);
    EXPECT_EQ(c.osa, p->osa);
    EXPECT_EQ(c.flags, p->flags);
    EXPECT_EQ(c.strategy, p->strategy);
    EXPECT_EQ((void *)&vm_harness::host, p->owner);
    EXPECT_EQ(&vm_harness::main, p->ownertask);
  }
  // All five hang from REB "HOST".
  int n = 0;
  for (WMPOOL *p = qp<WMPOOL>(vm_harness::host.poolchain[0]); p; p = p->onext) n++;
  EXPECT_EQ(5, n);
  // The first pools work.
  void *a = vmalloc_handler(g->syspool, 100, WM_ZERO);
  ASSERT_NE(nullptr, a);
  vmfree_handler(g->syspool, a, 100, 0);
}

TEST_F(Startup, LateStageRefreshesEntryWords) {
  vm_harness::boot();
  WMPOOL *sys = vm_gcb()->syspool;
  WMPOOL *heap = gcb_ptr<WMPOOL>(GCB_HEAP);
  // Cleared first, so that the checks below pass only if `vminitad()` writes the words again. One
  // pool is real and the other is the pseudo-pool, and each must get the entry of its own
  // strategy.
  sys->alloc = nullptr;
  heap->free = nullptr;
  vminitad();
  EXPECT_EQ((wm_alloc_fn)vmalloc_kibbles, sys->alloc);
  EXPECT_EQ((wm_free_fn)vmfree_wmheap, heap->free);
  // The mutex word is filled by this stage and must be zero again after `vmterm()`.
  vminit();
  EXPECT_NE(0u, vm_gcb()->mutex);
  vmterm();
  EXPECT_EQ(0u, vm_gcb()->mutex);
}

}  // namespace
