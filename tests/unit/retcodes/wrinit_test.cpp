// Start-up and shut-down of the return-code lists over the real memory
// manager (booted by the memory tests' harness), and a task's list from its
// merge to its end in pools of that manager.
#include "wrint.h"
#include "vmtest.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The transcoding block does not publish the session's converters yet: the
// test gives the converter that wrinit takes (this definition stands in for
// the library's).
bool have_conv = true;
int fake_conv;
}  // namespace

void *wr_session_outconv() { return have_conv ? &fake_conv : nullptr; }

namespace {

int fake_nls;

int pool_count() {
  int n = 0;
  for (WMPOOL *p = vm_gcb()->pools; p; p = p->next) n++;
  return n;
}

class WrInit : public ::testing::Test {
 protected:
  void SetUp() override {
    vm_harness::boot();
    have_conv = true;
    qp<zn_handle>(vm_harness::gcb[GCB_ZNHANDLE])->nls = &fake_nls;
  }
};

TEST_F(WrInit, StartsAndEnds) {
  int before = pool_count();
  ASSERT_EQ(wrinit(), 0);
  WR_GCB *g = wr_gcb();
  ASSERT_NE(g, nullptr);
  EXPECT_NE(g->pool, nullptr);
  EXPECT_NE(g->statepool, nullptr);
  EXPECT_EQ(g->nls, &fake_nls);
  EXPECT_EQ(g->outconv, &fake_conv);
  // A library without the registry service: the lists run without one.
  EXPECT_EQ(g->registry[0], nullptr);
  EXPECT_EQ(g->registry[1], nullptr);
  EXPECT_EQ(pool_count(), before + 2);
  wrterm();
  EXPECT_EQ(wr_gcb(), nullptr);
  EXPECT_EQ(pool_count(), before);
  wrterm();  // a second end finds nothing to do
}

TEST_F(WrInit, MissingLanguageObjectOrConverterLeavesNothing) {
  int before = pool_count();
  qp<zn_handle>(vm_harness::gcb[GCB_ZNHANDLE])->nls = nullptr;
  EXPECT_EQ(wrinit(), (wrcode)W_ENOMEM);
  EXPECT_EQ(wr_gcb(), nullptr);
  EXPECT_EQ(pool_count(), before);

  qp<zn_handle>(vm_harness::gcb[GCB_ZNHANDLE])->nls = &fake_nls;
  have_conv = false;
  EXPECT_EQ(wrinit(), (wrcode)W_ENOMEM);
  EXPECT_EQ(wr_gcb(), nullptr);
  EXPECT_EQ(pool_count(), before);
}

// A task's list in pools of the memory manager, from merge to deletion.
TEST_F(WrInit, TaskListInRealPools) {
  ASSERT_EQ(wrinit(), 0);
  WTTCB *t = vm_make_task();
  WMPOOL *heap = nullptr;
  ASSERT_EQ(wmtpc(&heap, 1024, 1024, 0, t), 0);
  t->heappool = heap;
  ASSERT_EQ(wrtinit(t), 0);
  vm_harness::gcb[GCB_WTSELF] = qw(t);

  for (int k = 0; k < 50; k++) {
    char text[32];
    int n = snprintf(text, sizeof text, "insert number %d", k);
    wrmksub(2, text, (uint32_t)n, &k, 4u);
    wradle(k == 0 ? (wrcode)0x80001000 : (wrcode)(0xC0001000 + k));
  }
  int32_t last;
  ASSERT_EQ(wrlstlt(&last), 0);
  EXPECT_EQ(last, 50);
  WR_ENTINFO *e;
  ASSERT_EQ(wrgtlet(49, &e), 0);
  const void *a;
  int32_t len;
  ASSERT_EQ(wrgtsub(e, 0, &a, &len), 0);
  EXPECT_EQ(std::string((const char *)a, len), "insert number 49");

  WTREB *r = vm_make_reb(t);
  WMPOOL *rp = nullptr;
  ASSERT_EQ(wmrpc(&rp, 1024, 8192, 0, r), 0);
  r->pool = rp;
  WRFL *f;
  ASSERT_EQ(wrinlf(&f, 3, r), 0);
  EXPECT_EQ(wrcpl(0xC0002000, f), 0);
  EXPECT_EQ(wrlstlf(f, &last), 0);
  EXPECT_EQ(last, 50);
  wrrterm(r);
  EXPECT_EQ(r->slots0[WTK_FRAMES], 0u);

  wrtterm(t);
  EXPECT_EQ(wr_anchor(t), 0u);
  vm_harness::gcb[GCB_WTSELF] = qw(&vm_harness::main);
  wrterm();
  wmpoold(rp);
  wmpoold(heap);
  delete r;
  delete t;
}

// The library's registry service, recorded: what wrinit asks for and the
// order in which the registries are destroyed.
struct FakeRegistry {
  zn_registry r{};
  int number = 0;
  std::vector<word> attrs;
  std::vector<std::pair<int, int>> configured;
};
struct RegistryWorld {
  std::vector<FakeRegistry *> made;
  std::vector<int> destroyed;
  int fail_create = 0;  // the creation that fails (from 1), 0 none
  int configure_rc = 0;
  zn_ops ops{};
} world;

zn_registry *fake_registry_create(zn_handle *h, const void *attrs, uint32_t bytes) {
  if ((int)world.made.size() + 1 == world.fail_create) return nullptr;
  FakeRegistry *f = new FakeRegistry;
  f->number = (int)world.made.size() + 1;
  f->attrs.assign((const word *)attrs, (const word *)attrs + bytes / 4);
  f->r.head.handle = h;
  f->r.head.destroy = [](void *obj) {
    FakeRegistry *x = (FakeRegistry *)obj;
    world.destroyed.push_back(x->number);
    return 0;
  };
  f->r.configure = [](zn_registry *r, int a, int b) {
    ((FakeRegistry *)r)->configured.push_back({a, b});
    return world.configure_rc;
  };
  world.made.push_back(f);
  return &f->r;
}

class WrInitRegistries : public WrInit {
 protected:
  void SetUp() override {
    WrInit::SetUp();
    zn_handle *h = qp<zn_handle>(vm_harness::gcb[GCB_ZNHANDLE]);
    world.made.clear();
    world.destroyed.clear();
    world.fail_create = 0;
    world.configure_rc = 0;
    world.ops = *h->ops;
    world.ops.registry_create = fake_registry_create;
    h->ops = &world.ops;
  }
  void TearDown() override {
    for (FakeRegistry *f : world.made) delete f;
    world.made.clear();
  }
};

TEST_F(WrInitRegistries, MakesConfiguresAndDestroysTheTwoRegistries) {
  ASSERT_EQ(wrinit(), 0);
  WR_GCB *g = wr_gcb();
  ASSERT_EQ(world.made.size(), 2u);
  EXPECT_EQ(g->registry[0], &world.made[0]->r);
  EXPECT_EQ(g->registry[1], &world.made[1]->r);
  EXPECT_EQ(world.made[0]->attrs, (std::vector<word>{0x40010000u, 0, 0, 0, 0, 0}));
  EXPECT_EQ(world.made[1]->attrs, (std::vector<word>{0, 1, 1, 0x40000000u}));
  EXPECT_TRUE(world.made[0]->configured.empty());
  EXPECT_EQ(world.made[1]->configured, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_TRUE(world.destroyed.empty());
  wrterm();
  EXPECT_EQ(world.destroyed, (std::vector<int>{2, 1})) << "the second first";
}

struct RegistryFailure { const char *what; int fail_create; int configure_rc; std::vector<int> destroyed; };
class WrInitRegistryFailure : public WrInitRegistries,
                              public ::testing::WithParamInterface<RegistryFailure> {};

TEST_P(WrInitRegistryFailure, FailsAndLeavesNothing) {
  int before = pool_count();
  world.fail_create = GetParam().fail_create;
  world.configure_rc = GetParam().configure_rc;
  EXPECT_EQ(wrinit(), (wrcode)W_ENOMEM) << GetParam().what;
  EXPECT_EQ(wr_gcb(), nullptr);
  EXPECT_EQ(pool_count(), before);
  EXPECT_EQ(world.destroyed, GetParam().destroyed) << GetParam().what;
}

INSTANTIATE_TEST_SUITE_P(Steps, WrInitRegistryFailure, ::testing::Values(
    RegistryFailure{"message registry", 1, 0, {}},
    RegistryFailure{"registration registry", 2, 0, {1}},
    RegistryFailure{"configuration", 0, (int)ZN_BADARG, {2, 1}}));

}  // namespace
