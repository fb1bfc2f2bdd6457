// Pools and their strategies: block sizes, splits and addresses, free,
// reset and delete, the heap pseudo-pool, deficits and owner pools.
#include "vmtest.h"
#include "../../../memory/vm.h"
#include "supervisor.h"
#include <gtest/gtest.h>
#include <vector>
#include <algorithm>
#include <unistd.h>

namespace {

struct Pools : ::testing::Test {
  void SetUp() override { vm_harness::boot(); }
  VM_GCB *g() { return vm_gcb(); }
  WMPOOL *make(uint32_t isa, uint32_t osa, uint32_t flags, uint32_t el = 0) {
    WMPOOL *p = nullptr;
    EXPECT_EQ(0, vm_make_owned(&p, isa, osa, flags, el, qw(&vm_harness::main), nullptr));
    return p;
  }
};

TEST_F(Pools, KibbleRequestSizes) {
  struct { uint32_t req, flags, taken; } cases[] = {
      {1, 0, 16}, {16, 0, 16}, {17, 0, 32}, {100, 0, 128}, {256, 0, 256}, {257, 0, 512},
      {248, WM_KEEPL, 256}, {249, WM_KEEPL, 512}, {4096, 0, 4096}, {4097, 0, 4352},
  };
  for (auto &c : cases) {
    WMPOOL *p = make(0, 8192, 0);
    char *a = (char *)vmalloc_handler(p, c.req, c.flags);
    ASSERT_NE(nullptr, a) << c.req;
    EXPECT_EQ((int32_t)c.taken, p->inuse) << c.req;
    if (c.flags & WM_KEEPL) {
      EXPECT_EQ(c.taken, ((word *)a)[-2]) << c.req;
    }
    memset(a, 0x5A, c.req);
    vmfree_handler(p, a, c.req, c.flags);
    EXPECT_EQ(0, p->inuse) << c.req;
    EXPECT_EQ(0, wmpoold(p));
  }
}

TEST_F(Pools, SixteenBytesFromAnEmptyPoolSplitsA256ByteBlock) {
  WMPOOL *p = make(0, 1024, 0);
  word a = qw(vmalloc_handler(p, 16, 0));
  ASSERT_NE(0u, a);
  EXPECT_EQ(a + 16, qw(p->kib[0]));
  EXPECT_EQ(a + 32, qw(p->kib[1]));
  EXPECT_EQ(a + 64, qw(p->kib[2]));
  EXPECT_EQ(a + 128, qw(p->kib[3]));
  EXPECT_EQ(0u, p->kib[4]);
  EXPECT_EQ(240u, p->kibbytes);
  // The rest of the 1,024-byte puddle lies on the chain.
  EXPECT_EQ(768u, vm_chain_bytes(p->chain));
  // The next 16 bytes come off list 0; 64 bytes off list 2.
  EXPECT_EQ(a + 16, qw(vmalloc_handler(p, 10, 0)));
  EXPECT_EQ(a + 64, qw(vmalloc_handler(p, 50, 0)));
  EXPECT_EQ(160u, p->kibbytes);
}

TEST_F(Pools, SplitOfALargerKibbleKeepsAddressOrder) {
  WMPOOL *p = make(0, 1024, 0);
  word big = qw(vmalloc_handler(p, 256, 0));
  vmfree_handler(p, qp<void>(big), 256, 0);
  ASSERT_EQ(big, qw(p->kib[4]));
  word a = qw(vmalloc_handler(p, 30, 0));  // 32-byte class from the 256 block
  EXPECT_EQ(big, a);
  EXPECT_EQ(big + 32, qw(p->kib[1]));
  EXPECT_EQ(big + 64, qw(p->kib[2]));
  EXPECT_EQ(big + 128, qw(p->kib[3]));
}

TEST_F(Pools, ZeroLengthAndMarkerAddresses) {
  WMPOOL *k = make(1024, 1024, 0), *n = make(1024, 1024, WM_NOFRE), *f = make(1024, 1024, 0, 20);
  EXPECT_EQ((void *)1, vmalloc_handler(k, 0, 0));
  EXPECT_EQ((void *)1, vmalloc_handler(n, 0, 0));
  void *e = vmalloc_handler(f, 0, 0);
  EXPECT_GT(qw(e), 1u);
  EXPECT_EQ(20, f->inuse);
  for (WMPOOL *p : {k, f}) {
    int32_t before = p->inuse;
    vmfree_handler(p, nullptr, 16, 0);
    vmfree_handler(p, (void *)1, 16, 0);
    EXPECT_EQ(before, p->inuse);
  }
  vm_harness::console.clear();
  vmfree_handler(n, (void *)1, 8, 0);
  EXPECT_TRUE(vm_harness::console.empty());
}

TEST_F(Pools, FixedElementsInAddressOrderAndReuse) {
  WMPOOL *p = nullptr;
  ASSERT_EQ(0, wmtpcf(&p, 5, 10, 4, 0, (void *)1));
  EXPECT_EQ(12u, p->elsize);
  EXPECT_EQ(1024u, p->isa);
  EXPECT_EQ(1024u, p->osa);
  EXPECT_EQ((word)WMS_FIXED, p->strategy);
  word first = qw(p->puds.first->addr);
  word a = qw(vmalloc_handler(p, 100, 0)), b = qw(vmalloc_handler(p, 1, 0));
  EXPECT_EQ(first, a);
  EXPECT_EQ(first + 12, b);
  vmfree_handler(p, qp<void>(a), 12, 0);
  EXPECT_EQ(a, qw(vmalloc_handler(p, 12, WM_ZERO)));
  // The 1,024-byte puddle holds 85 elements; the 86th needs a new puddle.
  for (int i = 2; i < 85; i++) ASSERT_NE(nullptr, vmalloc_handler(p, 12, 0));
  EXPECT_EQ(1u, p->pudcount);
  ASSERT_NE(nullptr, vmalloc_handler(p, 12, 0));
  EXPECT_EQ(2u, p->pudcount);
  // Reset cuts every puddle from its start again.
  EXPECT_EQ(0, wmpoolr(p));
  EXPECT_EQ(0, p->inuse);
  EXPECT_EQ(first, qw(vmalloc_handler(p, 12, 0)));
  EXPECT_EQ(first + 12, qw(vmalloc_handler(p, 12, 0)));
}

// A puddle the storage layers cannot give (the library's test hook refuses
// it): creation answers W_ENOMEM and leaves nothing linked or charged; a
// full pool that cannot grow answers 0 and keeps what it has.
TEST_F(Pools, RefusedPuddleFailsCreationAndGrowthCleanly) {
  WMPOOL *first = g()->pools;
  uint32_t pudbytes = g()->pudbytes;
  word inuse = vm_harness::meminuse;
  WMPOOL *p = nullptr;
  vm_harness::refuse_puddles = 1;
  EXPECT_EQ(W_ENOMEM, wmtpcf(&p, 356, 15, 15, 0x102, (void *)1));
  EXPECT_EQ(nullptr, p);
  EXPECT_EQ(first, g()->pools);
  EXPECT_EQ(pudbytes, g()->pudbytes);
  EXPECT_EQ(inuse, vm_harness::meminuse);
  ASSERT_EQ(0, wmtpcf(&p, 356, 15, 15, 0x102, (void *)1));
  ASSERT_NE(nullptr, p);
  for (int i = 0; i < 17; i++) ASSERT_NE(nullptr, vmalloc_handler(p, 356, 0)) << i;
  EXPECT_EQ(1u, p->pudcount);
  vm_harness::refuse_puddles = 1;
  EXPECT_EQ(nullptr, vmalloc_handler(p, 356, 0));
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_NE(nullptr, vmalloc_handler(p, 356, 0));
  EXPECT_EQ(2u, p->pudcount);
}

TEST_F(Pools, NofreeBumpsMovesOnAndResets) {
  WMPOOL *p = make(1024, 4096, WM_NOFRE);
  word base = qw(p->puds.first->addr);
  EXPECT_EQ(base, qw(vmalloc_handler(p, 3, 0)));
  EXPECT_EQ(base + 8, qw(vmalloc_handler(p, 9, 0)));
  EXPECT_EQ(base + 24, qw(vmalloc_handler(p, 1000, 0)));
  EXPECT_EQ(1024u - 1024u, p->left);
  // No room left: a later puddle becomes current.
  word c = qw(vmalloc_handler(p, 16, WM_ZERO));
  EXPECT_EQ(qw(p->puds.last->addr), c);
  EXPECT_EQ(2u, p->pudcount);
  EXPECT_EQ(0u, ((word *)qp<void>(c))[0]);
  EXPECT_EQ(0, wmpoolr(p));
  EXPECT_EQ(base, qw(vmalloc_handler(p, 8, 0)));
  // Freeing into a nofree pool is refused with the pool's message, then the
  // crash road runs.
  EXPECT_EXIT(
      {
        vm_harness::exit_with_crash_code();
        vm_harness::console.clear();
        vmfree_handler(p, qp<void>(base), 8, 0);
        _exit(vm_harness::console_text() == "%n%n|Invalid wmfree() attempt to WM_NOFRE pool!|" ? 0 : 1);
      },
      ::testing::ExitedWithCode(VA_XCRASH), "Invalid wmfree\\(\\) attempt to WM_NOFRE pool!");
}

TEST_F(Pools, DeleteTwiceAndStalePointers) {
  WMPOOL *p = make(1024, 1024, 0);
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ((word)WMSBDPID, (word)wmpoold(p));
  EXPECT_EQ(VM_DELETED_MARK, qw(p->puds.first));
  EXPECT_EQ(0, wmpoold(nullptr));
  EXPECT_EQ((word)WMSBDPID, (word)wmpoold(gcb_ptr<WMPOOL>(GCB_HEAP)));
  EXPECT_EXIT(
      {
        vm_harness::exit_with_crash_code();
        vmalloc_handler(p, 10, 0);
        _exit(0);
      },
      ::testing::ExitedWithCode(VA_XCRASH), "Invalid wmalloc\\(\\) attempt on deleted pool");
  EXPECT_EXIT(
      {
        vm_harness::exit_with_crash_code();
        vmfree_handler(p, (void *)0x1000, 10, 0);
        _exit(0);
      },
      ::testing::ExitedWithCode(VA_XCRASH), "Invalid free\\(\\) attempt to deleted pool");
  // A later creation reuses the block.
  WMPOOL *q = make(0, 1024, 0);
  EXPECT_EQ(p, q);
  EXPECT_NE(nullptr, vmalloc_handler(q, 10, 0));
}

TEST_F(Pools, PoolsFromOutsideAreCheckedBeforeUse) {
  // The live pool first: a creation after the deletion would reuse the block.
  WMPOOL *live = make(1024, 1024, 0);
  WMPOOL *deleted = make(1024, 1024, 0);
  ASSERT_EQ(0, wmpoold(deleted));
  struct { const char *what; WMPOOL *pool; bool live; } cases[] = {
      {"null", nullptr, false},
      {"heap pseudo-pool", gcb_ptr<WMPOOL>(GCB_HEAP), false},
      {"deleted", deleted, false},
      {"live", live, true},
  };
  for (auto &c : cases) {
    EXPECT_EQ(c.live ? c.pool : nullptr, vm_live_pool(c.pool)) << c.what;
    EXPECT_EQ(c.live ? W_RCOK : WMSBDPID, wmpoolr(c.pool)) << c.what;
  }
}

TEST_F(Pools, NoPoolWithoutTheMemoryManagersBlock) {
  // A block whose eye-catcher is not "VM_GCB  " is not the memory manager's.
  VM_GCB *g = vm_gcb();
  ASSERT_NE(nullptr, g);
  word pools = g->poolcnt;
  g->eye[0] = 'X';
  EXPECT_EQ(nullptr, vm_gcb());
  WMPOOL *p = nullptr;
  EXPECT_EQ(W_ENOMEM, vm_make_owned(&p, 1024, 1024, 0, 0, qw(&vm_harness::main), nullptr));
  EXPECT_EQ(nullptr, p);
  vminitad();  // finds no block and leaves everything as it is
  g->eye[0] = 'V';
  EXPECT_EQ(g, vm_gcb());
  EXPECT_EQ(pools, g->poolcnt);
}

TEST_F(Pools, DeletedThreadSafePoolIsRefusedWithoutItsMutex) {
  vminit();
  WMPOOL *p = make(1024, 1024, WM_THRDSAFE);
  ASSERT_NE(0u, p->mutex);
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(0u, p->mutex);
  EXPECT_EQ((word)WMSBDPID, (word)wmpoold(p));
  vmterm();
}

TEST_F(Pools, ThreadSafeRequestAlwaysLandsInTheThreadSafeOcean) {
  struct { uint32_t flags, ocean; } cases[] = {
      {0, VMO_TRNSIENT}, {WM_SYSTEM, VMO_SYSTEM}, {WM_HOST, VMO_HOST},
      {WM_THRDSAFE, VMO_THRDSAFE}, {WM_THRDSAFE | WM_SYSTEM, VMO_THRDSAFE},
      {WM_THRDSAFE | WM_HOST, VMO_THRDSAFE},
  };
  for (auto &c : cases) {
    WMPOOL *p = nullptr;
    ASSERT_EQ(0, vm_make_owned(&p, 0, 1024, c.flags, 0, 0, nullptr));
    EXPECT_EQ(c.ocean, p->ocean) << std::hex << c.flags;
    if (c.flags & WM_THRDSAFE) {
      EXPECT_EQ(WM_NORECL | WM_TSEXTRA, p->flags & (WM_NORECL | WM_TSEXTRA));
      EXPECT_EQ(1u, p->cacheset);
    }
    wmpoold(p);
  }
}

TEST_F(Pools, ZeroedAllocationAfterADirtyFree) {
  // A WM_ZERO pool whose freed runs were written to must still hand out zeros.
  WMPOOL *p = make(8192, 8192, WM_ZERO);
  for (uint32_t n : {512u, 300u, 4096u, 100u}) {
    unsigned char *a = (unsigned char *)vmalloc_handler(p, n, 0);
    ASSERT_NE(nullptr, a);
    for (uint32_t i = 0; i < n; i++) ASSERT_EQ(0, a[i]) << n << " " << i;
    memset(a, 0xFF, n);
    vmfree_handler(p, a, n, 0);
  }
  unsigned char *b = (unsigned char *)vmalloc_handler(p, 8192, 0);
  ASSERT_NE(nullptr, b);
  for (uint32_t i = 0; i < 8192; i++) ASSERT_EQ(0, b[i]) << i;
}

TEST_F(Pools, CheckedFreesReportForeignAndOverlappingRuns) {
  g()->dbgsw |= VMD_SCANFREES;
  // No running task: the report is made, but no task is deleted after it.
  gcb_word(GCB_WTSELF) = 0;
  WMPOOL *p = make(4096, 4096, 0);
  char *a = (char *)vmalloc_handler(p, 512, 0), *b = (char *)vmalloc_handler(p, 512, 0);
  ASSERT_EQ(a + 512, b);
  vmfree_handler(p, a, 512, 0);
  vmfree_handler(p, b, 512, 0);
  EXPECT_TRUE(vm_harness::messages.empty());
  uint32_t bytes = vm_chain_bytes(p->chain), runs = vm_chain_count(p->chain);
  struct { long off; uint32_t len; int msg; } cases[] = {
      {256, 512, 35},    // starts inside a free run, ends before the next: a double free
      {0, 512, 35},      // the same run again
      {-64, 512, 34},    // outside every puddle of the pool
  };
  for (auto &c : cases) {
    vm_harness::messages.clear();
    vmfree_handler(p, c.off < 0 ? (void *)0x10000 : a + c.off, c.len, 0);
    ASSERT_EQ(1u, vm_harness::messages.size()) << c.off;
    EXPECT_EQ(c.msg, vm_harness::messages[0]) << c.off;
    EXPECT_EQ(bytes, vm_chain_bytes(p->chain)) << c.off;
    EXPECT_EQ(runs, vm_chain_count(p->chain)) << c.off;
    EXPECT_TRUE(vm_chain_check(p->chain));
  }
  vm_harness::messages.clear();
  vmfree_handler(p, (void *)0x10000, 16, 0);
  EXPECT_EQ(std::vector<int>{34}, vm_harness::messages);
}

TEST_F(Pools, CheckedFreesInALongChainReportOverlapsOnEitherSide) {
  // 20,000 blocks of 512 bytes, every other one freed: 10,000 free runs, a
  // chain with its directory of ranges.
  g()->dbgsw |= VMD_SCANFREES;
  gcb_word(GCB_WTSELF) = 0;
  WMPOOL *p = make(1 << 20, 1 << 20, 0);
  std::vector<char *> b;
  for (int i = 0; i < 20000; i++) b.push_back((char *)vmalloc_handler(p, 512, 0));
  std::vector<char *> sorted = b;
  std::sort(sorted.begin(), sorted.end());
  for (size_t i = 0; i < sorted.size(); i += 2) vmfree_handler(p, sorted[i], 512, 0);
  ASSERT_TRUE(p->chain & 1);
  uint32_t bytes = vm_chain_bytes(p->chain), runs = vm_chain_count(p->chain);
  ASSERT_TRUE(vm_harness::messages.empty());
  // Block i is free for even i: a second free of it, a run starting inside
  // it, and a run starting in the busy block before it that reaches into it.
  int reports = 0;
  for (size_t i = 2; i + 1 < sorted.size(); i += 2 * 37) {
    char *f = sorted[i];
    if (sorted[i - 1] + 512 != f || f + 512 != sorted[i + 1]) continue;
    for (char *a : {f, f + 256, f - 256}) {
      vmfree_handler(p, a, 512, 0);
      reports++;
    }
  }
  ASSERT_GT(reports, 300);
  EXPECT_EQ(std::vector<int>((size_t)reports, 35), vm_harness::messages);
  EXPECT_EQ(bytes, vm_chain_bytes(p->chain));
  EXPECT_EQ(runs, vm_chain_count(p->chain));
  EXPECT_TRUE(vm_chain_check(p->chain));
  // The busy blocks go back: the chain is one run per puddle again.
  for (size_t i = 1; i < sorted.size(); i += 2) vmfree_handler(p, sorted[i], 512, 0);
  EXPECT_EQ(std::vector<int>((size_t)reports, 35), vm_harness::messages);
  EXPECT_TRUE(vm_chain_check(p->chain));
  uint32_t held = 0;
  for (VMPUDL *d = p->puds.first; d; d = d->next) held += d->length;
  EXPECT_EQ(held, vm_chain_bytes(p->chain) + p->kibbytes);
}

TEST_F(Pools, ResetAndDeleteGiveBackTheDirectoryOfALongChain) {
  word before = vm_harness::meminuse;
  WMPOOL *p = make(1 << 20, 1 << 20, 0);
  std::vector<char *> b;
  for (int i = 0; i < 20000; i++) b.push_back((char *)vmalloc_handler(p, 512, 0));
  for (size_t i = 0; i < b.size(); i += 2) vmfree_handler(p, b[i], 512, 0);
  ASSERT_TRUE(p->chain & 1);
  word grown = vm_harness::meminuse;
  EXPECT_EQ(0, wmpoolr(p));
  // Every puddle whole on a short chain (adjacent puddles make one run): no
  // directory any more.
  EXPECT_FALSE(p->chain & 1);
  EXPECT_LE(vm_chain_count(p->chain), p->pudcount);
  uint32_t held = 0;
  for (VMPUDL *d = p->puds.first; d; d = d->next) held += d->length;
  EXPECT_EQ(held, vm_chain_bytes(p->chain));
  EXPECT_TRUE(vm_chain_check(p->chain));
  EXPECT_LT(vm_harness::meminuse, grown);
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(before, vm_harness::meminuse);
}

TEST_F(Pools, MergeOfStrandedKibblesInALongChain) {
  WMPOOL *p = make(1 << 20, 1 << 20, 0);
  std::vector<char *> b;
  for (int i = 0; i < 20000; i++) b.push_back((char *)vmalloc_handler(p, i % 2 ? 200 : 768, 0));
  for (size_t i = 0; i < b.size(); i += 2) vmfree_handler(p, b[i], 768, 0);
  for (size_t i = 1; i < b.size(); i += 4) vmfree_handler(p, b[i], 200, 0);
  ASSERT_TRUE(p->chain & 1);
  uint32_t held = 0;
  for (VMPUDL *d = p->puds.first; d; d = d->next) held += d->length;
  int32_t inuse = p->inuse;
  merge_kibbles(p);
  EXPECT_TRUE(vm_chain_check(p->chain));
  EXPECT_EQ(held - (uint32_t)inuse, vm_chain_bytes(p->chain) + p->kibbytes);
  // Nothing on the chain is 256 bytes or shorter after a merge.
  vm_chain_take_small(&p->chain, 256, [](void *, char *, uint32_t) { ADD_FAILURE(); }, nullptr);
}

// Runs of 512-4,096 bytes freed lately come back to the next request of
// their size; the chain sees them again before the pool grows, at a merge,
// a flush and a checked free, and a reset or deletion forgets them.
TEST_F(Pools, RecentlyFreedRunsServeTheirSizeAndCoalesceBeforeGrowth) {
  WMPOOL *p = make(8192, 8192, 0);
  char *a = (char *)vmalloc_handler(p, 700, 0), *b = (char *)vmalloc_handler(p, 700, 0);
  char *c = (char *)vmalloc_handler(p, 5500, 0);
  ASSERT_EQ(a + 768, b);
  uint32_t chain = vm_chain_bytes(p->chain);
  vmfree_handler(p, a, 700, 0);
  vmfree_handler(p, b, 700, 0);
  // Cached, not on the chain; but free all the same.
  EXPECT_EQ(chain, vm_chain_bytes(p->chain));
  uint32_t info[3];
  ASSERT_EQ(0, wmpinfo(p, WMPI_FREE, info));
  EXPECT_EQ(chain + 2 * 768, info[1]);
  EXPECT_EQ((int32_t)5632, p->inuse);
  // The same size: the last freed run, whatever the chain's first fit.
  EXPECT_EQ(b, vmalloc_handler(p, 600, WM_ZERO));
  for (int i = 0; i < 768; i++) ASSERT_EQ(0, b[i]) << i;
  vmfree_handler(p, b, 600, 0);
  // 1,536 bytes: no run of that size is cached and the chain has no room
  // (8,192 - 1,536 - 5,632 = 1,024 bytes left after c); the two cached runs
  // coalesce into one before a puddle is taken.
  char *d = (char *)vmalloc_handler(p, 1536, 0);
  char *e = (char *)vmalloc_handler(p, 1024, 0);
  EXPECT_EQ(a, d);
  EXPECT_EQ(c + 5632, e);
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_EQ(0, wmpoold(p));
}

TEST_F(Pools, ResetAndDeletionForgetTheCachedRuns) {
  for (bool reset : {true, false}) {
    WMPOOL *p = make(4096, 4096, 0);
    char *a = (char *)vmalloc_handler(p, 1024, 0);
    vmfree_handler(p, a, 1024, 0);
    if (reset) {
      EXPECT_EQ(0, wmpoolr(p));
      EXPECT_EQ(4096u, vm_chain_bytes(p->chain));
      // After the reset the pool's first run is the whole puddle again.
      EXPECT_EQ(a, vmalloc_handler(p, 2048, 0));
      EXPECT_EQ((int32_t)2048, p->inuse);
    }
    EXPECT_EQ(0, wmpoold(p));
    // A pool made afterwards (maybe on the same block) starts with nothing cached.
    WMPOOL *q = make(4096, 4096, 0);
    char *x = (char *)vmalloc_handler(q, 1024, 0);
    ASSERT_NE(nullptr, x);
    EXPECT_TRUE(vm_in_puddle(q, x)) << reset;
    EXPECT_EQ(3072u, vm_chain_bytes(q->chain)) << reset;
    EXPECT_EQ(0, wmpoold(q));
  }
}

TEST_F(Pools, CheckedFreeOfACachedRunIsADoubleFree) {
  gcb_word(GCB_WTSELF) = 0;
  WMPOOL *p = make(4096, 4096, 0);
  char *a = (char *)vmalloc_handler(p, 512, 0);
  vmfree_handler(p, a, 512, 0);  // cached
  g()->dbgsw |= VMD_SCANFREES;
  vm_harness::messages.clear();
  vmfree_handler(p, a, 512, 0);
  EXPECT_EQ(std::vector<int>{35}, vm_harness::messages);
  EXPECT_EQ(4096u, vm_chain_bytes(p->chain));
  EXPECT_TRUE(vm_chain_check(p->chain));
  g()->dbgsw &= ~(word)VMD_SCANFREES;
  EXPECT_EQ(0, wmpoold(p));
}

// Length-keeping blocks: a freed block, whatever length the free passes,
// goes back by its header's size, and the next request of that size takes
// it again; the counts follow exactly.
TEST_F(Pools, LengthKeepingBlocksComeBackByTheirHeader) {
  struct { uint32_t req, taken; } cases[] = {
      {1, 16}, {8, 16}, {9, 32}, {120, 128}, {248, 256}, {249, 512},
      {1000, 1024}, {4088, 4096}, {4089, 4352},
  };
  for (auto &c : cases) {
    WMPOOL *p = make(16384, 16384, 0);
    char *a = (char *)vmalloc_handler(p, c.req, WM_KEEPL);
    ASSERT_NE(nullptr, a) << c.req;
    EXPECT_EQ(c.taken, ((word *)a)[-2]) << c.req;
    EXPECT_EQ((int32_t)c.taken, p->inuse) << c.req;
    uint32_t kib = p->kibbytes, info[3];
    ASSERT_EQ(0, wmpinfo(p, WMPI_FREE, info));
    uint32_t free_before = info[1];
    memset(a, 0x5A, c.req);
    vmfree_handler(p, a, 7, WM_KEEPL);  // the header, not the length, counts
    EXPECT_EQ(0, p->inuse) << c.req;
    if (c.taken <= 256) {
      EXPECT_EQ(kib + c.taken, p->kibbytes) << c.req;
    }
    ASSERT_EQ(0, wmpinfo(p, WMPI_FREE, info));
    EXPECT_EQ(free_before + c.taken, info[1]) << c.req;
    char *b = (char *)vmalloc_handler(p, c.req, WM_KEEPL);
    EXPECT_EQ(a, b) << c.req;
    EXPECT_EQ(c.taken, ((word *)b)[-2]) << c.req;
    EXPECT_EQ(0u, ((word *)b)[-1]) << c.req;
    EXPECT_EQ((int32_t)c.taken, p->inuse) << c.req;
    if (c.taken <= 256) {
      EXPECT_EQ(kib, p->kibbytes) << c.req;
    }
    vmfree_handler(p, b, c.req, WM_KEEPL);
    EXPECT_EQ(0, wmpoold(p));
  }
}

// A second checked free of a length-keeping block: freeing wrote over its
// header, so the header's word is no size; the block lies in free storage
// and is reported, with the chain and the counts unchanged. Cases: a run
// the first free cached, one it put on the chain, and one in a chain long
// enough for its directory of ranges.
TEST_F(Pools, SecondFreeOfALengthKeepingBlockIsReported) {
  struct { uint32_t req; int others; bool scan_first; } cases[] = {
      {1000, 0, false}, {4089, 0, false}, {1000, 0, true}, {600, 20000, true},
  };
  for (auto &c : cases) {
    gcb_word(GCB_WTSELF) = 0;
    g()->dbgsw &= ~(word)VMD_SCANFREES;
    if (c.scan_first) g()->dbgsw |= VMD_SCANFREES;
    WMPOOL *p = make(1 << 20, 1 << 20, 0);
    std::vector<char *> o;
    for (int i = 0; i < c.others; i++) o.push_back((char *)vmalloc_handler(p, 512, 0));
    for (size_t i = 0; i < o.size(); i += 2) vmfree_handler(p, o[i], 512, 0);
    char *a = (char *)vmalloc_handler(p, c.req, WM_KEEPL);
    char *keep = (char *)vmalloc_handler(p, 100, 0);  // a busy neighbour
    vmfree_handler(p, a, c.req, WM_KEEPL);
    if (c.others) {
      ASSERT_TRUE(p->chain & 1);
    }
    g()->dbgsw |= VMD_SCANFREES;
    vm_harness::messages.clear();
    uint32_t info[3];
    ASSERT_EQ(0, wmpinfo(p, WMPI_FREE, info));
    int32_t inuse = p->inuse;
    vmfree_handler(p, a, c.req, WM_KEEPL);
    EXPECT_EQ(std::vector<int>{35}, vm_harness::messages) << c.req;
    uint32_t after[3];
    ASSERT_EQ(0, wmpinfo(p, WMPI_FREE, after));
    EXPECT_EQ(info[1], after[1]) << c.req;
    EXPECT_EQ(inuse, p->inuse) << c.req;
    EXPECT_TRUE(vm_chain_check(p->chain)) << c.req;
    // The block comes back once, whole.
    EXPECT_EQ(a, vmalloc_handler(p, c.req, WM_KEEPL)) << c.req;
    (void)keep;
    g()->dbgsw &= ~(word)VMD_SCANFREES;
    EXPECT_EQ(0, wmpoold(p));
  }
}

TEST_F(Pools, FlushAndMergeSeeTheCachedRuns) {
  WMPOOL *p = make(1024, 65536, 0);
  std::vector<char *> b;
  for (int i = 0; i < 32; i++) b.push_back((char *)vmalloc_handler(p, 2048, 0));
  uint32_t puddles = p->pudcount;
  for (char *x : b) vmfree_handler(p, x, 2048, 0);
  EXPECT_EQ(0, p->inuse);
  EXPECT_EQ(0, vmflush_pool(p));
  // Every puddle but the initial one went back: none was held by a cached run.
  EXPECT_LT(p->pudcount, puddles);
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_EQ(0, wmpoold(p));
}

TEST_F(Pools, HeapPseudoPoolForwardsButNeverToItself) {
  WMPOOL *heap = gcb_ptr<WMPOOL>(GCB_HEAP);
  WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  int32_t before = sys->inuse;
  void *a = vmalloc_handler(heap, 40, 0);
  ASSERT_NE(nullptr, a);
  EXPECT_EQ(before + 64, sys->inuse);
  vmfree_handler(heap, a, 40, 0);
  EXPECT_EQ(before, sys->inuse);
  gcb_word(GCB_REBPOOL) = qw(heap);
  EXPECT_EQ(nullptr, vmalloc_handler(heap, 40, 0));
  vmfree_handler(heap, a, 40, 0);
  gcb_word(GCB_REBPOOL) = qw(sys);
}

TEST_F(Pools, DeficitAndFailureReaction) {
  EXPECT_EQ(0, wmsetdef((void *)1, -5));
  EXPECT_EQ(0x7FFFFFFF, wmgetdef((void *)1));
  EXPECT_EQ(0, wmsetdef((void *)1, 0));
  WMPOOL *p = make(1024, 0, 0);
  ASSERT_NE(nullptr, vmalloc_handler(p, 900, 0));
  EXPECT_EQ(nullptr, vmalloc_handler(p, 2000, WM_DEFICIT));
  EXPECT_EQ(2000, wmgetdef((void *)1));
  EXPECT_EQ(nullptr, vmalloc_handler(p, 2000, 0));
  EXPECT_EQ(2000, wmgetdef((void *)1));
  // A creation that cannot get its first puddle leaves nothing linked.
  g()->memsize = 1 << 20;
  WMPOOL *pools = g()->pools;
  word first = vm_harness::main.poollist[0];
  WMPOOL *q = nullptr;
  EXPECT_EQ((word)W_ENOMEM, (word)wmtpc(&q, 64 << 20, 0, WM_DEFICIT, (void *)1));
  EXPECT_EQ(nullptr, q);
  EXPECT_EQ(pools, g()->pools);
  EXPECT_EQ(first, vm_harness::main.poollist[0]);
  EXPECT_EQ(2000 + (64 << 20), wmgetdef((void *)1));
}

TEST_F(Pools, SmallServices) {
  EXPECT_EQ(3, wmmodel());
  EXPECT_EQ(0, wmglve());
  EXPECT_EQ(0, wmopts());
  EXPECT_EQ(0, vmtstatl());
  char buf[64];
  EXPECT_EQ(34, vmtstat(buf));
  EXPECT_STREQ("WM statistics were not collected.\n", buf);
  WMPOOL *p = make(0, 1024, WM_KEEPL);
  uint32_t f = 0;
  EXPECT_EQ(0, wminfo(p, &f));
  EXPECT_EQ(WM_KEEPL | WM_SYSTEM, f);  // MAIN is a system task
  EXPECT_EQ(0, vmtinit((void *)1));
  EXPECT_EQ(WMPL_TASKMARK, vm_harness::main.poollist[3]);
}

TEST_F(Pools, KibbleResetPutsEveryPuddleBackWhole) {
  WMPOOL *p = make(1024, 2048, 0);
  for (int i = 0; i < 40; i++) ASSERT_NE(nullptr, vmalloc_handler(p, 16 + i * 20, 0));
  ASSERT_GT(p->pudcount, 1u);
  uint32_t held = 0;
  for (VMPUDL *d = p->puds.first; d; d = d->next) held += d->length;
  EXPECT_EQ(0, wmpoolr(p));
  EXPECT_EQ(0, p->inuse);
  EXPECT_EQ(0u, p->kibbytes);
  for (int k = 0; k < 5; k++) EXPECT_EQ(0u, p->kib[k]);
  EXPECT_EQ(held, vm_chain_bytes(p->chain));
  EXPECT_TRUE(vm_chain_check(p->chain));
}

TEST_F(Pools, MergeOfStrandedKibbles) {
  WMPOOL *p = make(4096, 0, 0);
  std::vector<void *> v;
  void *a;
  while ((a = vmalloc_handler(p, 16, 0)) != nullptr) v.push_back(a);
  EXPECT_EQ(256u, v.size());
  for (void *x : v) vmfree_handler(p, x, 16, 0);
  EXPECT_EQ(4096u, p->kibbytes);
  // Nothing on the chain and the lists hold only 16-byte kibbles: a 64-byte
  // request merges them back into runs first.
  EXPECT_NE(nullptr, vmalloc_handler(p, 64, 0));
  EXPECT_EQ(4096u - 64u, p->kibbytes + vm_chain_bytes(p->chain));
}

TEST_F(Pools, TaskAndEnvironmentPoolsDieWithTheirOwners) {
  WTTCB *t = vm_make_task();
  WTREB *r = vm_make_reb(t);
  WMPOOL *tp = nullptr, *tp2 = nullptr, *rp = nullptr, *rf = nullptr;
  ASSERT_EQ(0, wmtpc(&tp, 2048, 1024, 0, t));
  ASSERT_EQ(0, wmtpc(&tp2, 0, 1024, WM_NOFRE, t));
  ASSERT_EQ(0, wmrpc(&rp, 1024, 1024, 0, r));
  ASSERT_EQ(0, wmrpcf(&rf, 28, 30, 30, 0, r));
  EXPECT_EQ((void *)t, tp->owner);
  EXPECT_EQ(t, tp->ownertask);
  EXPECT_EQ((void *)r, rp->owner);
  EXPECT_EQ(t, rp->ownertask);
  EXPECT_EQ(qw(tp2), t->poollist[0]);
  EXPECT_EQ(2048u, t->poollist[1]);
  EXPECT_EQ(qw(rf), r->poolchain[0]);
  EXPECT_EQ(1024u + 1024u, r->poolchain[1]);
  vmtterm(t);
  EXPECT_EQ((word)WMS_DELETED, tp->strategy);
  EXPECT_EQ((word)WMS_DELETED, tp2->strategy);
  EXPECT_EQ(0u, t->poollist[0]);
  EXPECT_EQ(0u, t->poollist[1]);
  EXPECT_EQ((word)WMS_KIBBLES, rp->strategy);
  EXPECT_EQ((word)WMS_FIXED, rf->strategy);
  vmrterm(r);
  EXPECT_EQ((word)WMS_DELETED, rp->strategy);
  EXPECT_EQ((word)WMS_DELETED, rf->strategy);
  EXPECT_EQ(0u, r->poolchain[0]);
  EXPECT_EQ(0u, r->poolchain[1]);
  // Neither is on the list of all pools any more.
  for (WMPOOL *p = g()->pools; p; p = p->next)
    for (WMPOOL *d : {tp, tp2, rp, rf}) EXPECT_NE(d, p);
}

TEST_F(Pools, SystemTaskPoolsGoToTheSystemOcean) {
  WTTCB *sys = vm_make_task(WTC_SYSTEM), *plain = vm_make_task();
  struct { WTTCB *t; uint32_t flags, ocean; } cases[] = {
      {sys, 0, VMO_SYSTEM}, {sys, WM_TRNSIENT, VMO_TRNSIENT}, {sys, WM_HOST, VMO_HOST},
      {plain, 0, VMO_TRNSIENT}, {plain, WM_SYSTEM, VMO_SYSTEM},
  };
  for (auto &c : cases) {
    WMPOOL *p = nullptr;
    ASSERT_EQ(0, wmtpc(&p, 0, 1024, c.flags, c.t));
    EXPECT_EQ(c.ocean, p->ocean);
  }
}

}  // namespace

namespace {
TEST(KibbleClasses, ClassOfEveryLengthMatchesTheTable) {
  for (uint32_t n = 1; n <= 256; n++) EXPECT_EQ(vm_klogs[(n - 1) >> 4], vm_klog(n)) << n;
}
}  // namespace

#if defined(QEL_SANITIZE) && QEL_SANITIZE
namespace {
// The sanitizer sees inside the pools: a freed block is poisoned.
TEST(SanitizedPools, WriteIntoAFreedBlockIsReported) {
  vm_harness::boot();
  WMPOOL *p = nullptr;
  ASSERT_EQ(0, vm_make_owned(&p, 4096, 4096, 0, 0, 0, nullptr));
  for (uint32_t n : {64u, 1024u}) {
    char *a = (char *)vmalloc_handler(p, n, 0);
    a[n - 1] = 1;
    vmfree_handler(p, a, n, 0);
    EXPECT_DEATH(((volatile char *)a)[32] = 1, "use-after-poison") << n;
  }
}
}  // namespace
#endif
