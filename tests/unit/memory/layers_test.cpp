// Storage layers: the free chain against a reference model, lakes, their
// merging and unmapping, the quota, and the guard-page descriptors.
#include "vmtest.h"
#include "../../../memory/vm.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <random>
#include <vector>
#include <sys/mman.h>
#include <unistd.h>

namespace {

bool mapped(word a) {
  long ps = sysconf(_SC_PAGESIZE);
  return msync(qp<void>(a & ~(ps - 1)), ps, MS_ASYNC) == 0;
}

// ---- Free chain ----

// An address-ordered model of a free chain's runs, against which every
// first fit, every coalescing and the known-zero marks are checked.
struct ChainModel {
  word *chain;
  std::map<word, std::pair<uint32_t, bool>> model;  // free runs: length, known zero
  std::map<word, uint32_t> used;
  explicit ChainModel(word *c) : chain(c) {}
  void start(char *area, uint32_t total) {
    vvmcput(chain, area, total, VM_KNOWNZERO);
    model[qw(area)] = {total, true};
  }
  void get(uint32_t n, bool zero) {
    word expect = 0;
    for (auto &r : model)
      if (r.second.first >= n) { expect = r.first; break; }
    uint32_t lo = 0;
    char *p = (char *)vvmcget(chain, n, zero ? (uint32_t)WM_ZERO : 0u, &lo);
    ASSERT_EQ(expect, qw(p)) << n;
    if (!p) return;
    auto r = model[qw(p)];
    model.erase(qw(p));
    if (r.first - n >= 12) model[qw(p) + n] = {r.first - n, r.second};
    else { ASSERT_EQ(r.first - n, lo); n = r.first; }
    if (zero) {
      for (uint32_t i = 0; i < n; i++) ASSERT_EQ(0, p[i]) << n;
    }
    memset(p, 0x5a, n);
    used[qw(p)] = n;
  }
  void put(word a, bool zero) {
    uint32_t l = used[a];
    used.erase(a);
    if (zero) memset(qp<void>(a), 0, l);
    vvmcput(chain, qp<void>(a), l, zero ? (uint32_t)VM_KNOWNZERO : 0u);
    word lo = a, hi = a + l;
    bool z = zero, joined = false;
    auto nx = model.lower_bound(a);
    if (nx != model.begin()) {
      auto pv = std::prev(nx);
      if (pv->first + pv->second.first == a) {
        lo = pv->first;
        z = z && pv->second.second;
        model.erase(pv);
        joined = true;
      }
    }
    nx = model.lower_bound(a);
    if (nx != model.end() && nx->first == hi) {
      hi += nx->second.first;
      z = z && nx->second.second;
      model.erase(nx);
      joined = true;
    }
    // A run too short for the chain is dropped unless it joins a neighbour.
    if (joined || l >= 12) model[lo] = {hi - lo, z};
  }
  void verify() {
    ASSERT_TRUE(vm_chain_check(*chain));
    ASSERT_EQ(model.size(), vm_chain_count(*chain));
    uint32_t bytes = 0;
    for (auto &r : model) bytes += r.second.first;
    ASSERT_EQ(bytes, vm_chain_bytes(*chain));
  }
};

struct Chain : ::testing::Test {
  alignas(16) static char area[1 << 20];
  word chain = 0;
  word base() { return qw(area); }
};
alignas(16) char Chain::area[1 << 20];

TEST_F(Chain, CoalescesWithBothNeighbours) {
  vvmcput(&chain, area + 0, 64, 0);
  vvmcput(&chain, area + 128, 64, 0);
  EXPECT_EQ(2u, vm_chain_count(chain));
  vvmcput(&chain, area + 64, 64, 0);
  EXPECT_EQ(1u, vm_chain_count(chain));
  EXPECT_EQ(192u, vm_chain_bytes(chain));
  EXPECT_EQ(area, vvmcget(&chain, 192, 0, nullptr));
  EXPECT_EQ(0u, chain);
}

TEST_F(Chain, RemainderBelowTwelveBytesGoesToTheCaller) {
  vvmcput(&chain, area, 40, 0);
  uint32_t lo = 99;
  EXPECT_EQ(area, vvmcget(&chain, 32, 0, &lo));
  EXPECT_EQ(8u, lo);
  EXPECT_EQ(0u, chain);
  vvmcput(&chain, area, 44, 0);
  EXPECT_EQ(area, vvmcget(&chain, 32, 0, &lo));
  EXPECT_EQ(0u, lo);
  EXPECT_EQ(12u, vm_chain_bytes(chain));  // a 12-byte run stays on the chain
}

TEST_F(Chain, KnownZeroRunsNeedOnlyTheirHeaderCleared) {
  memset(area, 0, 4096);
  vvmcput(&chain, area, 4096, VM_KNOWNZERO);
  char *a = (char *)vvmcget(&chain, 1024, WM_ZERO, nullptr);
  for (int i = 0; i < 1024; i++) ASSERT_EQ(0, a[i]);
  // A dirty run joined to a zero run takes the mark away.
  memset(a, 0x77, 1024);
  vvmcput(&chain, a, 1024, 0);
  char *b = (char *)vvmcget(&chain, 4096, WM_ZERO, nullptr);
  for (int i = 0; i < 4096; i++) ASSERT_EQ(0, b[i]) << i;
}

TEST_F(Chain, FirstFitByAddressMatchesALinearChain) {
  // Random puts and gets checked against an address-ordered model.
  std::mt19937 rng(7);
  std::map<word, uint32_t> model;  // free runs
  std::map<word, uint32_t> used;
  vvmcput(&chain, area, sizeof area, 0);
  model[base()] = sizeof area;
  for (int step = 0; step < 20000; step++) {
    if (used.empty() || rng() % 3) {
      uint32_t n = 16 * (1 + rng() % 64);
      word expect = 0;
      for (auto &r : model)
        if (r.second >= n) { expect = r.first; break; }
      uint32_t lo = 0;
      word got = qw(vvmcget(&chain, n, 0, &lo));
      ASSERT_EQ(expect, got) << step;
      if (!got) continue;
      uint32_t l = model[got];
      model.erase(got);
      if (l - n >= 12) model[got + n] = l - n;
      else n = l;
      used[got] = n;
    } else {
      auto it = used.begin();
      std::advance(it, rng() % used.size());
      word a = it->first;
      uint32_t l = it->second;
      used.erase(it);
      vvmcput(&chain, qp<void>(a), l, 0);
      auto nx = model.lower_bound(a);
      if (nx != model.begin()) {
        auto pv = std::prev(nx);
        if (pv->first + pv->second == a) { a = pv->first; l += pv->second; model.erase(pv); }
      }
      if (nx != model.end() && nx->first == it->first + it->second) {}
      nx = model.lower_bound(a);
      if (nx != model.end() && nx->first == a + l) { l += nx->second; model.erase(nx); }
      model[a] = l;
    }
    if (step % 1000 == 0) {
      ASSERT_TRUE(vm_chain_check(chain));
      ASSERT_EQ(model.size(), vm_chain_count(chain));
    }
  }
}

TEST_F(Chain, WordSizedRunsMatchALinearChain) {
  // Lengths in 4-byte steps, so that 12-byte runs (no maximum of their own)
  // and too-short remainders occur; frees coalesce on either side or both,
  // and some runs are put as known zero.
  std::mt19937 rng(11);
  ChainModel m(&chain);
  const uint32_t total = 1 << 18;
  VM_UNPOISON(area, total);  // earlier cases leave the area poisoned
  memset(area, 0, total);
  m.start(area, total);
  for (int step = 0; step < 40000; step++) {
    if (m.used.empty() || rng() % 2) {
      uint32_t n = 4 * (1 + (rng() % 4 ? rng() % 16 : rng() % 512));
      m.get(n, rng() % 4 == 0);
    } else {
      auto it = m.used.begin();
      std::advance(it, rng() % m.used.size());
      m.put(it->first, rng() % 3 == 0);
    }
    if (HasFatalFailure()) return;
    if (step % 500 == 0) {
      m.verify();
      if (HasFatalFailure()) return;
    }
  }
}

// ---- Long chains: the range directory ----

// A free chain over a mapped area of its own.
struct LongChain : ::testing::Test {
  static constexpr uint32_t total = 32u << 20;
  char *area = nullptr;
  word chain = 0;
  ChainModel m{&chain};
  void SetUp() override {
    vm_harness::boot();
    area = (char *)mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(MAP_FAILED, (void *)area);
    m.start(area, total);
  }
  void TearDown() override {
    vm_chain_drop(&chain);
    VM_UNPOISON(area, total);
    munmap(area, total);
  }
  // Many runs: blocks of 256 to 4,096 bytes cut from the front, every other
  // one freed again.
  void fragment(int blocks) {
    std::mt19937 rng(5);
    std::vector<word> got;
    for (int i = 0; i < blocks; i++) {
      m.get(256 * (1 + rng() % 16), false);
      got.push_back(m.used.rbegin()->first);
    }
    for (size_t i = 0; i < got.size(); i += 2) m.put(got[i], false);
  }
  void churn(int steps, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<word> live;
    for (auto &u : m.used) live.push_back(u.first);
    for (int step = 0; step < steps; step++) {
      if (live.empty() || rng() % 2) {
        // Word-sized lengths now and then, so that 12-byte runs and short
        // remainders occur next to range borders too.
        uint32_t n = rng() % 4 ? 256 * (1 + rng() % 16) : 4 * (1 + rng() % 16);
        m.get(n, rng() % 4 == 0);
        if (HasFatalFailure()) return;
        if (m.used.size() > live.size()) {
          live.clear();
          for (auto &u : m.used) live.push_back(u.first);
        }
      } else {
        size_t i = rng() % live.size();
        m.put(live[i], rng() % 3 == 0);
        live[i] = live.back();
        live.pop_back();
      }
      if (step % 2000 == 0) {
        m.verify();
        if (HasFatalFailure()) return;
      }
    }
    m.verify();
  }
};

TEST_F(LongChain, FirstFitAndCoalescingMatchTheModelAcrossRanges) {
  fragment(30000);
  m.verify();
  ASSERT_TRUE(chain & 1) << "a chain of 15,000 runs has its directory";
  churn(30000, 21);
}

TEST_F(LongChain, EmptyingTheChainAgainKeepsItExact) {
  fragment(12000);
  ASSERT_TRUE(chain & 1);
  // Every block back: the runs coalesce across every range into one.
  std::vector<word> live;
  for (auto &u : m.used) live.push_back(u.first);
  std::mt19937 rng(9);
  std::shuffle(live.begin(), live.end(), rng);
  for (size_t i = 0; i < live.size(); i++) {
    m.put(live[i], false);
    if (i % 1000 == 0) {
      m.verify();
      if (HasFatalFailure()) return;
    }
  }
  m.verify();
  EXPECT_EQ(1u, vm_chain_count(chain));
  EXPECT_EQ(total, vm_chain_bytes(chain));
  EXPECT_EQ(area, vvmcget(&chain, total, 0, nullptr));
  EXPECT_EQ(0u, vm_chain_count(chain));
}

TEST_F(LongChain, DirectoryIsChargedAndGivenBack) {
  word before = vm_harness::meminuse;
  fragment(12000);
  ASSERT_TRUE(chain & 1);
  EXPECT_GT(vm_harness::meminuse, before);
  vm_chain_drop(&chain);
  EXPECT_EQ(0u, chain);
  EXPECT_EQ(before, vm_harness::meminuse);
  m.model.clear();
}

TEST_F(LongChain, WithoutQuotaForADirectoryTheChainStaysOneTree) {
  // Nothing more may be charged: the chain keeps working as one deep tree.
  vm_gcb()->memsize = vm_harness::meminuse;
  fragment(12000);
  EXPECT_FALSE(chain & 1);
  churn(10000, 4);
}

TEST_F(LongChain, DirectoryThatCannotGrowKeepsItsRanges) {
  // Enough quota for the first directory, not for a larger one.
  vm_gcb()->memsize = vm_harness::meminuse + 8192;
  fragment(30000);
  EXPECT_TRUE(chain & 1);
  churn(20000, 8);
}

TEST_F(LongChain, SmallRunsTakenOffAndTheRestPutBack) {
  fragment(12000);
  ASSERT_TRUE(chain & 1);
  // Every run of 1,024 bytes or less leaves, lowest first.
  std::vector<std::pair<word, uint32_t>> taken;
  vm_chain_take_small(&chain, 1024, [](void *c, char *pa, uint32_t l) {
    word a = qw(pa);
    ((std::vector<std::pair<word, uint32_t>> *)c)->push_back({a, l});
  }, &taken);
  std::vector<std::pair<word, uint32_t>> expect;
  for (auto it = m.model.begin(); it != m.model.end();) {
    if (it->second.first <= 1024) {
      expect.push_back({it->first, it->second.first});
      it = m.model.erase(it);
    } else {
      ++it;
    }
  }
  EXPECT_EQ(expect, taken);
  m.verify();
  churn(10000, 13);
}

// ---- Lakes and puddles ----

struct Lakes : ::testing::Test {
  void SetUp() override { vm_harness::boot(); }
  VM_GCB *g() { return vm_gcb(); }
  word inuse() { return vm_harness::meminuse; }
  WMPOOL *make(uint32_t isa, uint32_t osa, uint32_t flags) {
    WMPOOL *p = nullptr;
    // No owner task: the pools stay in the ocean their flags name.
    EXPECT_EQ(0, vm_make_owned(&p, isa, osa, flags, 0, 0, nullptr));
    return p;
  }
  VMLAKE *lake_of(WMPOOL *p) { return p->puds.first->lake; }
};

TEST_F(Lakes, PuddleOf300KMapsTwoChunks) {
  word before = inuse();
  WMPOOL *p = make(300 * 1024, 0, 0);
  ASSERT_NE(nullptr, p);
  VMLAKE *k = lake_of(p);
  EXPECT_EQ(524288u, k->length);
  EXPECT_EQ(212u * 1024, k->free);
  EXPECT_EQ(before + 524288, inuse());
  // Wholly free again: unmapped at once and its quota released.
  word base = qw(k->base);
  EXPECT_EQ(0, wmpoold(p));
  EXPECT_EQ(before, inuse());
  EXPECT_FALSE(mapped(base));
}

TEST_F(Lakes, BigRequestTakesALakeOfItsOwn) {
  WMPOOL *p = make(12 << 20, 0, 0);
  ASSERT_NE(nullptr, p);
  VMLAKE *k = lake_of(p);
  EXPECT_EQ(12582912u, k->length);
  EXPECT_EQ(0u, k->free);
  EXPECT_EQ(0u, k->pond);
  word base = qw(k->base);
  wmpoold(p);
  EXPECT_FALSE(mapped(base));
}

TEST_F(Lakes, AdjacentMappingsMergeAndTrimBySegment) {
  // Pools of 200K, each in a lake of one chunk that stays available, until
  // the host maps one lake next to an earlier one (it fills the holes that
  // earlier tests left first).
  std::vector<WMPOOL *> v;
  WMPOOL *merged = nullptr;
  for (int i = 0; i < 32 && !merged; i++) {
    WMPOOL *p = make(200 * 1024, 0, 0);
    ASSERT_NE(nullptr, p);
    VMLAKE *k = lake_of(p);
    if (k->segs.first != k->segs.last) merged = p;
    v.push_back(p);
  }
  if (!merged) GTEST_SKIP() << "the host mapped no two lakes next to each other";
  VMLAKE *k = lake_of(merged);
  EXPECT_EQ(524288u, k->length);
  EXPECT_EQ(2u * 56 * 1024, k->free);
  word before = inuse();
  word start = qw(merged->puds.first->addr);
  wmpoold(merged);
  // Only the segment of the deleted pool goes; the other stays mapped.
  EXPECT_EQ(262144u, k->length);
  EXPECT_EQ(k->segs.first, k->segs.last);
  EXPECT_EQ(before - 262144, inuse());
  EXPECT_FALSE(mapped(start));
  EXPECT_TRUE(mapped(qw(k->base)));
  for (WMPOOL *p : v)
    if (p != merged) wmpoold(p);
}

TEST_F(Lakes, ChargeMatchesWhatIsMappedWhenOnlyTheRequestFits) {
  word before = inuse();
  // Room for 300K but not for the two chunks the lake would round up to.
  g()->memsize = before + 400 * 1024;
  WMPOOL *p = make(300 * 1024, 0, 0);
  ASSERT_NE(nullptr, p);
  VMLAKE *k = lake_of(p);
  EXPECT_EQ(300u * 1024, k->length);
  EXPECT_EQ(before + k->length, inuse());
  wmpoold(p);
  EXPECT_EQ(before, inuse());
}

TEST_F(Lakes, QuotaRefusalFailsTheRequest) {
  g()->memsize = inuse() + 100 * 1024;
  WMPOOL *p = nullptr;
  EXPECT_EQ((word)W_ENOMEM, (word)vm_make_owned(&p, 300 * 1024, 0, 0, 0, 0, nullptr));
}

TEST(LakesNoCell, MissingInUseCellFallsBackToAPrivateCounter) {
  vm_harness::boot(false);
  VM_GCB *g = vm_gcb();
  EXPECT_EQ(0u, g->inuseaddr);
  word before = g->privinuse;
  WMPOOL *p = nullptr;
  ASSERT_EQ(0, vm_make_owned(&p, 300 * 1024, 0, 0, 0, 0, nullptr));
  EXPECT_EQ(before + 524288, g->privinuse);
  wmpoold(p);
  EXPECT_EQ(before, g->privinuse);
  EXPECT_EQ(0u, vm_harness::meminuse);
}

TEST_F(Lakes, SmallPoolsShareTheirOceansLake) {
  WMPOOL *a = make(1024, 1024, 0), *b = make(1024, 1024, 0);
  EXPECT_EQ(lake_of(a), lake_of(b));
  EXPECT_EQ((word)VMO_TRNSIENT, lake_of(a)->ocean);
  EXPECT_EQ(a->puds.first->addr + 1024, b->puds.first->addr);
  // Giving back the first puddle makes a pond that the next request reuses.
  word first = qw(a->puds.first->addr);
  wmpoold(a);
  WMPOOL *c = make(1024, 1024, 0);
  EXPECT_EQ(first, qw(c->puds.first->addr));
}

TEST_F(Lakes, GuardDescriptorsLeaveTheNextPageUnmapped) {
  long ps = sysconf(_SC_PAGESIZE);
  word *range = &g()->descstart;
  EXPECT_EQ(0x42000000u, range[0]);
  EXPECT_EQ(0x50000000u, range[2]);
  char *a = (char *)hmgdesc(range, 2, 1);
  ASSERT_NE(nullptr, a);
  EXPECT_GE(qw(a), 0x42000000u);
  EXPECT_LT(qw(a), 0x50000000u);
  a[0] = 1;
  a[2 * ps - 1] = 1;
  EXPECT_TRUE(mapped(qw(a) + ps));
  EXPECT_FALSE(mapped(qw(a) + 2 * ps));
  char *b = (char *)hmgdesc(range, 1, 1);
  EXPECT_GE(b, a + 3 * ps);
  EXPECT_EQ(0, hmfdesc(a, 2));
  EXPECT_EQ(0, hmfdesc(b, 1));
  EXPECT_FALSE(mapped(qw(a)));
}

}  // namespace
