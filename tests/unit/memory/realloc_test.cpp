// Reallocation, block and pool sizes, pool information, flushing by
// strategy, the quota figures and the callbacks of the memory options.
#include "vmtest.h"
#include "../../../memory/vm.h"
#include "options.h"
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Realloc : ::testing::Test {
  void SetUp() override { vm_harness::boot(); }
  VM_GCB *g() { return vm_gcb(); }
  WMPOOL *make(uint32_t isa, uint32_t osa, uint32_t flags, uint32_t el = 0) {
    WMPOOL *p = nullptr;
    EXPECT_EQ(0, vm_make_owned(&p, isa, osa, flags, el, qw(&vm_harness::main), nullptr));
    return p;
  }
  static uint32_t kibble_bytes(WMPOOL *p) {
    uint32_t b = 0;
    for (int k = 0; k < 5; k++)
      for (VMFREE *x = p->kib[k]; x; x = x->next) b += 16u << k;
    return b;
  }
};

TEST_F(Realloc, KibbleTable) {
  enum How { MOVED, SAME, KEPT };
  struct {
    const char *what;
    uint32_t poolflags, from, to, flags;
    wrcode rc;
    How how;
    int32_t inuse;  // the pool's bytes in use afterwards
  } cases[] = {
      {"20 to 30, same class, moves", 0, 20, 30, 0, W_RCOK, MOVED, 32},
      {"20 to 22 length-keeping stays", WM_KEEPL, 20, 22, 0, W_RCOK, SAME, 32},
      {"20 to 30 length-keeping grows", WM_KEEPL, 20, 30, 0, W_RCOK, MOVED, 64},
      {"20 to 40 grows to 64", 0, 20, 40, 0, W_RCOK, MOVED, 64},
      {"20 to 40 in place only", 0, 20, 40, WM_INPLACE, WMWNEXPD, KEPT, 32},
      {"20 to 40 length-keeping in place only", WM_KEEPL, 20, 40, WM_INPLACE, WMWNEXPD, KEPT, 32},
      {"600 to 2000 length-keeping in place only", WM_KEEPL, 600, 2000, WM_INPLACE, WMWNEXPD, KEPT, 768},
      {"4096 to 3000 moves", 0, 4096, 3000, 0, W_RCOK, MOVED, 3072},
      {"4096 to 1000 cuts in place", 0, 4096, 1000, 0, W_RCOK, SAME, 1024},
      {"4096 to 3000 in place only cuts", 0, 4096, 3000, WM_INPLACE, W_RCOK, SAME, 3072},
      {"4096 to 4000 length-keeping stays", WM_KEEPL, 4088, 4000, 0, W_RCOK, SAME, 4096},
      {"8192 to 1000 length-keeping cuts", WM_KEEPL, 8184, 1000, 0, W_RCOK, SAME, 1024},
      {"300 to 100 without copy", 0, 300, 100, WM_NOCOPY, W_RCOK, MOVED, 128},
  };
  for (auto &c : cases) {
    WMPOOL *p = make(0, 65536, c.poolflags);
    char *a = (char *)vmalloc_handler(p, c.from, 0);
    ASSERT_NE(nullptr, a) << c.what;
    memset(a, 0x5A, c.from);
    void *out = (void *)0x55;
    ASSERT_EQ(c.rc, wmrealc(p, a, c.from, &out, c.to, c.flags)) << c.what;
    if (c.how == KEPT) {
      EXPECT_EQ(nullptr, out) << c.what;
    } else if (c.how == SAME) {
      EXPECT_EQ((void *)a, out) << c.what;
    } else {
      EXPECT_NE((void *)a, out) << c.what;
    }
    EXPECT_EQ(c.inuse, p->inuse) << c.what;
    if (out && !(c.flags & WM_NOCOPY)) {
      uint32_t n = c.from < c.to ? c.from : c.to;
      for (uint32_t i = 0; i < n; i++) ASSERT_EQ(0x5A, ((unsigned char *)out)[i]) << c.what << " at " << i;
    }
    EXPECT_TRUE(vm_chain_check(p->chain)) << c.what;
    EXPECT_EQ(kibble_bytes(p), p->kibbytes) << c.what;
    EXPECT_EQ(0, wmpoold(p));
  }
}

// A length-keeping block that grows takes the block the pool's allocate
// entry gives for the new size (made the head of its list or of the run
// cache beforehand), and its old block goes where the free entry puts it
// (the next allocation of the old size gets it back), whether the sizes are
// kibbles, cached runs or larger, in plain, checked and thread-safe pools.
TEST_F(Realloc, LengthKeepingGrowthTakesWhatTheEntriesGive) {
  struct {
    const char *what;
    uint32_t poolflags, from, to, flags;
    bool scanfrees;
  } cases[] = {
      {"kibble to kibble", WM_KEEPL, 20, 100, 0, false},
      {"kibble to cached run", WM_KEEPL, 200, 300, 0, false},
      {"cached run to cached run", WM_KEEPL, 600, 2000, 0, false},
      {"cached run to the largest cached run", WM_KEEPL, 2000, 4088, 0, false},
      {"cached run to the chain", WM_KEEPL, 2000, 4089, 0, false},
      {"length-keeping by the call", 0, 300, 1000, WM_KEEPL, false},
      {"without copy", WM_KEEPL, 100, 1000, WM_NOCOPY, false},
      {"zeroing pool", WM_KEEPL | WM_ZERO, 100, 1000, 0, false},
      {"checked frees", WM_KEEPL, 100, 1000, 0, true},
      {"checked frees, cached run", WM_KEEPL, 600, 2000, 0, true},
      {"thread-safe pool", WM_KEEPL | WM_THRDSAFE, 100, 1000, 0, false},
  };
  for (auto &c : cases) {
    if (c.scanfrees) g()->dbgsw |= VMD_SCANFREES;
    WMPOOL *p = make(0, 65536, c.poolflags);
    uint32_t f = c.flags & WM_KEEPL;
    char *a = (char *)p->alloc(p, c.from, f);
    ASSERT_NE(nullptr, a) << c.what;
    for (uint32_t i = 0; i < c.from; i++) a[i] = (char)(i * 7 + 1);
    // The block the allocate entry gives for the new size, made the next.
    char *want = (char *)p->alloc(p, c.to, f);
    ASSERT_NE(nullptr, want) << c.what;
    memset(want, 0xEE, c.to);
    p->free(p, want, c.to, f);
    int32_t inuse = p->inuse;
    uint32_t osz = ((word *)(a - 8))[0];
    void *out = nullptr;
    ASSERT_EQ(W_RCOK, wmrealc(p, a, c.from, &out, c.to, c.flags)) << c.what;
    EXPECT_EQ((void *)want, out) << c.what;
    uint32_t nsz = ((word *)((char *)out - 8))[0];
    EXPECT_EQ(inuse + (int32_t)nsz - (int32_t)osz, p->inuse) << c.what;
    if (!(c.flags & WM_NOCOPY))
      for (uint32_t i = 0; i < c.from; i++)
        ASSERT_EQ((char)(i * 7 + 1), ((char *)out)[i]) << c.what << " at " << i;
    if ((c.poolflags | c.flags) & WM_ZERO)
      for (uint32_t i = osz - 8; i < c.to; i++) ASSERT_EQ(0, ((char *)out)[i]) << c.what << " at " << i;
    EXPECT_EQ(kibble_bytes(p), p->kibbytes) << c.what;
    EXPECT_TRUE(vm_chain_check(p->chain)) << c.what;
    // The old block is where the free entry put it.
    EXPECT_EQ((void *)a, p->alloc(p, osz - 8, f)) << c.what;
    g()->dbgsw &= ~(word)VMD_SCANFREES;
    EXPECT_EQ(0, wmpoold(p));
  }
}

// Length-keeping blocks that shrink within 2,047 bytes of their size stay
// where they are, their header unchanged; WM_ZERO clears what the caller
// keeps beyond the new length; further apart they are cut in place.
TEST_F(Realloc, LengthKeepingShrinkStaysOrCuts) {
  struct {
    uint32_t from, to, flags;
    uint32_t header;  // afterwards
  } cases[] = {
      {4088, 2300, 0, 4096},
      {4088, 2041, WM_ZERO, 4096},
      {4088, 2040, 0, 2048},
      {200, 10, WM_ZERO, 256},
      {2296, 100, 0, 128},
      {2296, 247, WM_INPLACE | WM_NORECL, 256},
  };
  for (auto &c : cases) {
    WMPOOL *p = make(0, 65536, WM_KEEPL);
    char *a = (char *)vmalloc_handler(p, c.from, 0);
    ASSERT_NE(nullptr, a);
    memset(a, 0x5A, c.from);
    int32_t inuse = p->inuse;
    uint32_t osz = ((word *)(a - 8))[0];
    void *out = nullptr;
    ASSERT_EQ(W_RCOK, wmrealc(p, a, c.from, &out, c.to, c.flags)) << c.from << " to " << c.to;
    EXPECT_EQ((void *)a, out) << c.from << " to " << c.to;
    EXPECT_EQ(c.header, ((word *)(a - 8))[0]) << c.from << " to " << c.to;
    EXPECT_EQ(inuse - (int32_t)(osz - c.header), p->inuse) << c.from << " to " << c.to;
    for (uint32_t i = 0; i < c.to; i++) ASSERT_EQ(0x5A, (unsigned char)a[i]) << i;
    if (c.flags & WM_ZERO)
      for (uint32_t i = c.to; i < c.header - 8; i++) ASSERT_EQ(0, a[i]) << c.from << " to " << c.to << " at " << i;
    EXPECT_TRUE(vm_chain_check(p->chain));
    EXPECT_EQ(kibble_bytes(p), p->kibbytes);
    EXPECT_EQ(0, wmpoold(p));
  }
}

TEST_F(Realloc, InPlaceCutGivesTheRestToTheChain) {
  WMPOOL *p = make(0, 65536, 0);
  char *a = (char *)vmalloc_handler(p, 4096, 0);
  uint32_t before = vm_chain_bytes(p->chain);
  memset(a, 0x5A, 4096);
  void *out = nullptr;
  ASSERT_EQ(W_RCOK, wmrealc(p, a, 4096, &out, 1000, WM_ZERO));
  EXPECT_EQ((void *)a, out);
  EXPECT_EQ(before + 3072, vm_chain_bytes(p->chain));
  // What the caller keeps beyond the new length is cleared.
  for (int i = 1000; i < 1024; i++) ASSERT_EQ(0, a[i]) << i;
  EXPECT_EQ(0x5A, (unsigned char)a[999]);
  EXPECT_EQ(0, wmpoold(p));
}

// A 256-byte kibble cut to 16 bytes when no fresh block can be had: the
// upper halves go onto their lists and count as kibble bytes.
TEST_F(Realloc, HalvingWhenTheFreshBlockFails) {
  WMPOOL *p = make(1024, 0, 0);  // one puddle, never grows
  char *b[4];
  for (auto &x : b) ASSERT_NE(nullptr, x = (char *)vmalloc_handler(p, 256, 0));
  ASSERT_EQ(0u, p->kibbytes);
  void *out = nullptr;
  ASSERT_EQ(W_RCOK, wmrealc(p, b[0], 256, &out, 16, 0));
  EXPECT_EQ((void *)b[0], out);
  EXPECT_EQ(qw(b[0] + 128), qw(p->kib[3]));
  EXPECT_EQ(qw(b[0] + 64), qw(p->kib[2]));
  EXPECT_EQ(qw(b[0] + 32), qw(p->kib[1]));
  EXPECT_EQ(qw(b[0] + 16), qw(p->kib[0]));
  EXPECT_EQ(240u, p->kibbytes);
  EXPECT_EQ(3 * 256 + 16, p->inuse);
  EXPECT_EQ(0, wmpoold(p));
}

TEST_F(Realloc, MarkersAndBadPools) {
  WMPOOL *p = make(0, 65536, 0);
  void *out = nullptr;
  ASSERT_EQ(W_RCOK, wmrealc(p, (void *)1, 0, &out, 100, 0));
  ASSERT_NE(nullptr, out);
  EXPECT_EQ(128, p->inuse);
  void *again = nullptr;
  ASSERT_EQ(W_RCOK, wmrealc(p, out, 100, &again, 0, 0));
  EXPECT_EQ((void *)1, again);
  EXPECT_EQ(0, p->inuse);
  ASSERT_EQ(W_RCOK, wmrealc(p, nullptr, 0, &out, 50, 0));
  EXPECT_EQ(64, p->inuse);
  EXPECT_EQ(WMSBDPID, wmrealc(nullptr, out, 50, &again, 60, 0));
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(WMSBDPID, wmrealc(p, out, 50, &again, 60, 0));  // deleted
}

TEST_F(Realloc, Allom) {
  WMPOOL *p = make(0, 65536, 0);
  void *a = (void *)0x55;
  uint32_t len = 77;
  EXPECT_EQ(WMSBDLEN, wmallom(p, &a, &len, 100, 50, 0, 0));
  EXPECT_EQ(0, p->inuse);
  EXPECT_EQ(W_RCOK, wmallom(p, &a, &len, 50, 100, 0, 0));
  EXPECT_EQ(100u, len);
  ASSERT_NE(nullptr, a);
  WMPOOL *small = make(1024, 0, 0);
  EXPECT_EQ(W_RCOK, wmallom(small, &a, &len, 100, 5000, 0, 0));
  EXPECT_EQ(100u, len);
  EXPECT_EQ(W_ENOMEM, wmallom(small, &a, &len, 2000, 5000, 0, 0));
  EXPECT_EQ(nullptr, a);
  EXPECT_EQ(0u, len);
  EXPECT_EQ(WMSBDPID, wmallom(nullptr, &a, &len, 1, 2, 0, 0));
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(0, wmpoold(small));
}

TEST_F(Realloc, PoolInformationAndSizes) {
  uint32_t out[3] = {9, 9, 9};
  EXPECT_EQ(WMSBDPID, wmpinfo(nullptr, 7, out));
  EXPECT_EQ(0u, out[0] | out[1] | out[2]);
  WMPOOL *k = make(4096, 8192, 0);
  vmalloc_handler(k, 16, 0);
  vmalloc_handler(k, 2000, 0);
  ASSERT_EQ(W_RCOK, wmpinfo(k, 7, out));
  EXPECT_EQ(4096u, out[0]);
  EXPECT_EQ(4096u - 16 - 2048, out[1]);
  EXPECT_EQ(1u, out[2]);
  ASSERT_EQ(W_RCOK, wmpinfo(k, WMPI_PUDDLES, out));
  EXPECT_EQ(0u, out[0]);
  EXPECT_EQ(1u, out[2]);
  WMPOOL *f = nullptr;
  ASSERT_EQ(0, vm_make_fixed(&f, 40, 10, 10, 0, qw(&vm_harness::main), nullptr));
  void *e = vmalloc_handler(f, 40, 0);
  vmfree_handler(f, e, 40, 0);
  ASSERT_EQ(W_RCOK, wmpinfo(f, WMPI_FREE, out));
  EXPECT_EQ(f->pudcount ? f->puds.first->length / 40 * 40 : 0u, out[1]);
  uint32_t len = 0;
  ASSERT_EQ(W_RCOK, wmsize(f, &len));
  EXPECT_EQ(40u, len);
  WMPOOL *n = make(4096, 0, WM_NOFRE);
  vmalloc_handler(n, 100, 0);
  ASSERT_EQ(W_RCOK, wmsize(n, &len));
  EXPECT_EQ(4096u - 104, len);
  ASSERT_EQ(W_RCOK, wmpinfo(n, WMPI_FREE, out));
  EXPECT_EQ(4096u - 104, out[1]);
  // A kibble pool that cannot grow: its longest run.
  WMPOOL *c = make(8192, 0, 0);
  ASSERT_EQ(W_RCOK, wmsize(c, &len));
  EXPECT_EQ(8192u, len);
  // One that can: the quota, unlimited here.
  ASSERT_EQ(W_RCOK, wmsize(k, &len));
  EXPECT_EQ(0x7FFFFFFFu, len);
  EXPECT_EQ(WMSBDPID, wmsize(nullptr, &len));
  EXPECT_EQ(4096u, wmpgsiz());
  for (WMPOOL *p : {k, f, n, c}) EXPECT_EQ(0, wmpoold(p));
}

// ---- Flushing ----

// The in-pool check remembers its last puddle only until a puddle goes back.
TEST_F(Realloc, InPoolCheckForgetsPuddlesGivenBack) {
  WMPOOL *p = make(1024, 65536, 0), *q = make(1024, 65536, 0);
  char *big = (char *)vmalloc_handler(p, 60000, 0);
  ASSERT_TRUE(vm_in_puddle(p, big + 100));
  EXPECT_TRUE(vm_in_puddle(p, big + 200));  // the remembered puddle
  EXPECT_FALSE(vm_in_puddle(q, big + 200));  // another pool
  vmfree_handler(p, big, 60000, 0);
  ASSERT_EQ(W_RCOK, vmflush_pool(p));
  EXPECT_FALSE(vm_in_puddle(p, big + 200));
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(0, wmpoold(q));
}

TEST_F(Realloc, FlushGivesBackFreePuddlesButNeverTheInitialOne) {
  WMPOOL *p = make(4096, 65536, 0);
  word inuse0 = vm_harness::meminuse;
  char *big = (char *)vmalloc_handler(p, 60000, 0);
  ASSERT_NE(nullptr, big);
  EXPECT_EQ(2u, p->pudcount);
  vmfree_handler(p, big, 60000, 0);
  EXPECT_EQ(W_RCOK, vmflush_pool(p));
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_TRUE(p->puds.first->flags & VMPUDL_INITIAL);
  EXPECT_TRUE(vm_chain_check(p->chain));
  EXPECT_LE(vm_harness::meminuse, inuse0);
  // Only the initial puddle is left, wholly free: nothing more goes.
  EXPECT_EQ(W_ENOMEM, vmflush_pool(p));
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_EQ(4096u, vm_chain_bytes(p->chain) + p->kibbytes);
  EXPECT_EQ(0, wmpoold(p));
}

TEST_F(Realloc, FlushOfKibblesRecountsWhatStaysOnTheLists) {
  WMPOOL *p = make(1024, 1024, 0);
  std::vector<void *> v;
  for (int i = 0; i < 200; i++) v.push_back(vmalloc_handler(p, 16, 0));
  for (void *a : v) vmfree_handler(p, a, 16, 0);
  g()->mergelimit = 10;  // most kibbles stay on their lists
  vmflush_pool(p);
  EXPECT_EQ(kibble_bytes(p), p->kibbytes);
  EXPECT_GT(p->kibbytes, 0u);
  g()->mergelimit = VM_MERGELIMIT;
  EXPECT_EQ(W_RCOK, vmflush_pool(p));  // now the grown puddles are wholly free
  EXPECT_EQ(1u, p->pudcount);
  EXPECT_EQ(kibble_bytes(p), p->kibbytes);
  EXPECT_EQ(p->inuse, p->peak);
  EXPECT_EQ(0, wmpoold(p));
}

TEST_F(Realloc, FlushOfFixedAndNofreePools) {
  WMPOOL *f = nullptr;
  ASSERT_EQ(0, vm_make_fixed(&f, 100, 10, 30, 0, qw(&vm_harness::main), nullptr));
  std::vector<void *> v;
  for (int i = 0; i < 60; i++) v.push_back(vmalloc_handler(f, 100, 0));
  uint32_t grown = f->pudcount;
  ASSERT_GT(grown, 1u);
  for (void *a : v) vmfree_handler(f, a, 100, 0);
  EXPECT_EQ(W_RCOK, vmflush_pool(f));
  EXPECT_EQ(1u, f->pudcount);
  // Every element of the initial puddle is on the free list again.
  uint32_t n = 0;
  for (VMFREE *x = f->fixfree; x; x = x->next) n++;
  EXPECT_EQ(f->puds.first->length / 100, n);
  EXPECT_EQ(0u, f->chain);
  EXPECT_EQ(0, wmpoold(f));

  WMPOOL *nf = make(1024, 1024, WM_NOFRE);
  vmalloc_handler(nf, 800, 0);
  EXPECT_EQ(W_ENOMEM, vmflush_pool(nf));  // the current puddle is the last
  vmalloc_handler(nf, 800, 0);
  vmalloc_handler(nf, 800, 0);
  ASSERT_EQ(3u, nf->pudcount);
  // Back to the first puddle as current: the later ones go.
  nf->curpudl = nf->puds.first;
  EXPECT_EQ(W_RCOK, vmflush_pool(nf));
  EXPECT_EQ(1u, nf->pudcount);
  EXPECT_EQ(nf->puds.first, nf->puds.last);
  EXPECT_EQ(0, wmpoold(nf));
}

TEST_F(Realloc, FlushAllAndTheReclaimHook) {
  EXPECT_EQ(0u, vmrthf(1));
  WMPOOL *p = make(1024, 65536, 0);
  void *a = vmalloc_handler(p, 50000, 0);
  vmfree_handler(p, a, 50000, 0);
  EXPECT_EQ(2u, vmrthf(2));
  EXPECT_EQ(0u, vmrthf(2));  // nothing left to give
  EXPECT_EQ(W_ENOMEM, vmflush(0));
  EXPECT_EQ(0, wmpoold(p));
}

// ---- Quota figures and option callbacks ----

wrcode call_cb(wrcode (*cb)(WYR_CALLBACK *), int64_t v, int64_t *back) {
  WYR_CALLBACK c;
  memset(&c, 0, sizeof c);
  c.value = (word)(uint64_t)v;
  c.vlen = (word)((uint64_t)v >> 32);
  wrcode rc = cb(&c);
  *back = (int64_t)(((uint64_t)c.vlen << 32) | c.value);
  return rc;
}

TEST_F(Realloc, MemsizeCallback) {
  struct { int64_t in; wrcode rc; uint32_t size; } cases[] = {
      {10 << 20, WYWNEWVL, 14680064u},  {0, WYWNEWVL, 0xFFFFFFFFu},
      {64 << 20, 0, 64u << 20},          {14680064, 0, 14680064u},
      {14680063, WYWNEWVL, 14680064u},   {-5, WYWNEWVL, 14680064u},
      {0x100000000LL, WYWNEWVL, 0xFFFFFFFFu}, {0xFFFFFFFFLL, 0, 0xFFFFFFFFu},
  };
  for (auto &c : cases) {
    int64_t back = 0;
    EXPECT_EQ(c.rc, call_cb(vmo_size, c.in, &back)) << c.in;
    EXPECT_EQ(c.size, g()->memsize) << c.in;
    EXPECT_EQ(c.size, vm_harness::memlimit) << c.in;
    if (c.rc) {
      EXPECT_EQ((int64_t)c.size, back) << c.in;
    }
  }
}

TEST_F(Realloc, RealmemAndQueryCallbacks) {
  struct { int64_t in; wrcode rc; uint32_t size; } cases[] = {
      {-1, WYWNEWVL, 0}, {0, 0, 0}, {64 << 20, 0, 64u << 20}, {0x100000000LL, WYWNEWVL, 0xFFFFFFFFu},
  };
  for (auto &c : cases) {
    int64_t back = 0;
    EXPECT_EQ(c.rc, call_cb(vmo_realmemsize, c.in, &back)) << c.in;
    EXPECT_EQ(c.size, g()->realmem) << c.in;
  }
  int64_t back = 0;
  EXPECT_EQ(0, call_cb(vmo_query, 0x123456789LL, &back));
  EXPECT_EQ(0x23456789u, g()->maxquery);
}

TEST_F(Realloc, Figures) {
  uint32_t v = 0;
  ASSERT_EQ(W_RCOK, wmpools(&v));
  EXPECT_EQ(0x7FFFFFFFu, v);  // unlimited
  int64_t back;
  call_cb(vmo_size, 32 << 20, &back);
  call_cb(vmo_realmemsize, 64 << 20, &back);
  ASSERT_EQ(W_RCOK, wmrlmem(&v, nullptr));
  EXPECT_LE(v, 32768u);
  EXPECT_GT(v, 0u);
  g()->maxquery = 0xFFFFFFFFu;
  ASSERT_EQ(W_RCOK, wmpools(&v));
  EXPECT_LT(v, 32u << 20);
  EXPECT_GE(v + 2048, vm_get_availmem());
  uint32_t n = vm_get_availmem();
  EXPECT_EQ(1, vmrtsize(&n));
  n++;
  EXPECT_EQ(0, vmrtsize(&n));
  EXPECT_EQ(0, vmrtsize(nullptr));
}

// Under a small quota a request beyond it fails after the flush, the
// dialogue's one retry and the flush retries, and the quota is unchanged.
TEST_F(Realloc, ShortageFailsCleanly) {
  int64_t back;
  call_cb(vmo_size, 14 << 20, &back);
  WMPOOL *p = make(0, 65536, 0);
  word before = vm_harness::meminuse;
  EXPECT_EQ(nullptr, vmalloc_handler(p, 20u << 20, WM_DEFICIT));
  EXPECT_EQ(before, vm_harness::meminuse);
  EXPECT_EQ(0, p->inuse);
  EXPECT_NE(nullptr, vmalloc_handler(p, 1000, 0));
  EXPECT_EQ(0, wmpoold(p));
}

// Storage a pool no longer uses is flushed back when another pool's
// request would exceed the quota, and the request then succeeds.
TEST_F(Realloc, ShortageIsMetByAFlush) {
  int64_t back;
  call_cb(vmo_size, 14 << 20, &back);
  uint32_t n = vm_get_availmem() / 10 * 6;
  ASSERT_LT(n, VM_BIGLAKE);
  WMPOOL *a = make(0, 65536, WM_HOST), *b = make(0, 65536, WM_HOST);  // no second ocean to fall back on
  void *x = vmalloc_handler(a, n, 0);
  ASSERT_NE(nullptr, x);
  vmfree_handler(a, x, n, 0);
  ASSERT_EQ(1u, a->pudcount);
  ASSERT_LT(vm_get_availmem(), n);
  EXPECT_NE(nullptr, vmalloc_handler(b, n, 0));
  EXPECT_EQ(0u, a->pudcount);
  EXPECT_EQ(0, wmpoold(a));
  EXPECT_EQ(0, wmpoold(b));
}

}  // namespace
