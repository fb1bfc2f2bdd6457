// The message library's algorithms: the block caches (front on a hit, the
// least recently used node reused, growth up to the cache size), the
// mapping of the kernel converter's statuses, and set-up without memory.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <string>
#include <vector>
#include "options.h"
#include "memory.h"

namespace {

struct TestPool {
  WMPOOL pool;
  int failafter = -1;  // allocations left before failing; -1 never fails
  long balance = 0;
};
TestPool *g_tp;
void *tp_alloc(WMPOOL *, uint32_t len, uint32_t) {
  if (g_tp->failafter == 0) return nullptr;
  if (g_tp->failafter > 0) g_tp->failafter--;
  g_tp->balance += len;
  return calloc(1, len ? len : 1);
}
void tp_free(WMPOOL *, void *p, uint32_t len, uint32_t) {
  g_tp->balance -= len;
  free(p);
}

class Cache : public ::testing::Test {
 protected:
  TestPool tp;
  WKLANG *lb = nullptr;
  WKCACHE c = {};
  void SetUp() override {
    tp.pool.alloc = &tp_alloc;
    tp.pool.free = &tp_free;
    g_tp = &tp;
    lb = (WKLANG *)calloc(1, sizeof(WKLANG));
    lb->nodepool = &tp.pool;
    lb->cachesize = WK_CACHESIZE;
  }
  void TearDown() override {
    WKNODE *n = c.first;
    for (int32_t i = 0; n && i < c.count; i++) {
      WKNODE *next = n->next;
      tp_free(nullptr, n, sizeof *n, 0);
      n = next;
    }
    EXPECT_EQ(tp.balance, 0);
    free(lb);
  }
  // Looks a block up; a miss "reads" it (stores its number) as the reader does.
  int32_t Get(int32_t block) {
    WKNODE *n = nullptr;
    int32_t k = wkcache(lb, &c, block, &n);
    if (k == 1) n->block = block;
    return k;
  }
  // The blocks of the list, most recently used first.
  std::vector<int32_t> Order() {
    std::vector<int32_t> v;
    WKNODE *n = c.first;
    for (int32_t i = 0; n && i < c.count; i++, n = n->next) v.push_back(n->block);
    return v;
  }
};

TEST_F(Cache, GrowsToItsSizeThenReusesTheLeastRecentlyUsed) {
  for (int32_t b = 0; b < 8; b++) EXPECT_EQ(Get(b), 1) << b;
  EXPECT_EQ(c.count, 8);
  EXPECT_EQ(Order(), (std::vector<int32_t>{7, 6, 5, 4, 3, 2, 1, 0}));
  // A hit moves its node to the front and counts a use.
  EXPECT_EQ(Get(0), 0);
  EXPECT_EQ(c.first->uses, 1u);
  EXPECT_EQ(Order(), (std::vector<int32_t>{0, 7, 6, 5, 4, 3, 2, 1}));
  // A miss on a full list reuses the least recently used node (block 1).
  EXPECT_EQ(Get(9), 1);
  EXPECT_EQ(c.count, 8);
  EXPECT_EQ(Order(), (std::vector<int32_t>{9, 0, 7, 6, 5, 4, 3, 2}));
  EXPECT_EQ(c.first->uses, 0u);
  EXPECT_EQ(Get(1), 1);  // it is gone
  EXPECT_EQ(Get(9), 0);
}

TEST_F(Cache, ReusesWhenThePoolRefusesAndFailsOnlyWhenEmpty) {
  tp.failafter = 0;
  WKNODE *n = nullptr;
  EXPECT_EQ(wkcache(lb, &c, 4, &n), -1);
  EXPECT_EQ(n, nullptr);
  tp.failafter = 2;
  EXPECT_EQ(Get(1), 1);
  EXPECT_EQ(Get(2), 1);
  EXPECT_EQ(Get(3), 1);  // no third node: the last one is reused
  EXPECT_EQ(Order(), (std::vector<int32_t>{3, 2}));
}

TEST_F(Cache, ANodeWhoseReadFailedIsNotAHit) {
  WKNODE *n = nullptr;
  EXPECT_EQ(wkcache(lb, &c, 5, &n), 1);  // not stored: the read failed
  EXPECT_EQ(wkcache(lb, &c, 5, &n), 1);
  EXPECT_EQ(c.count, 1);
}

// A converter that answers a chosen status after copying its input.
int g_status;
int fake_convert(zn_converter *, const void *src, uint32_t n, void *dst, uint32_t room,
                 uint32_t *written, int) {
  uint32_t k = n < room ? n : room;
  memcpy(dst, src, k);
  *written = k;
  return g_status;
}

TEST(Transcode, KernelStatusesMapToResults) {
  zn_converter conv = {};
  conv.convert = &fake_convert;
  WKLANG *lb = (WKLANG *)calloc(1, sizeof(WKLANG));
  lb->session = 29;
  lb->enc28 = 28;
  lb->enc25 = 25;
  lb->conv28 = &conv;
  struct Case {
    word status;
    word want;
  } cases[] = {
      {0, 0},
      {0x803FE813u, 0},
      {0x803FE807u, 0x80002011u},
      {0x803FC002u, 0x80000803u},
      {0x803FE808u, 0x2025u},
      {0x803FC009u, 0x80009816u},
  };
  for (const Case &k : cases) {
    g_status = (int)k.status;
    char out[16];
    int32_t ol = sizeof out;
    EXPECT_EQ((word)wk_transcode(lb, "ABC", 3, 28, out, &ol, 29), k.want) << std::hex << k.status;
    EXPECT_EQ(ol, 3);
  }
  // No converter for the pair (no kernel library here): 0x8000201A.
  char out[16];
  int32_t ol = sizeof out;
  EXPECT_EQ((word)wk_transcode(lb, "ABC", 3, 62, out, &ol, 29), 0x8000201Au);
  EXPECT_EQ(ol, 0);
  // Another session encoding than the block's does not use its converters.
  ol = sizeof out;
  EXPECT_EQ((word)wk_transcode(lb, "ABC", 3, 28, out, &ol, 20), 0x8000201Au);
  free(lb);
}

TEST(Start, NoMemoryForTheBufferPool) {
  // A global control block without a memory manager: no pool can be made.
  static word gcb[GCB_WORDS] = {};
  word *saved = v_global_gcb_anchor;
  v_global_gcb_anchor = gcb;
  EXPECT_EQ((word)wkinit(), (word)W_ENOMEM);
  EXPECT_EQ(gcb[GCB_MSGPOOL], 0u);
  // No library was set up: the start-up failure road's text is the built-in one.
  char buf[64];
  char *p = buf;
  int32_t len = sizeof buf;
  EXPECT_EQ((word)wkrread(WK_BOOTCOMP, 1, &p, &len, nullptr), 0u);
  EXPECT_EQ(std::string(buf, (size_t)len), "UNABLE TO OBTAIN MEMORY");
  v_global_gcb_anchor = saved;
}

}  // namespace
