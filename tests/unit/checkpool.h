// A pool for unit tests that checks its callers: every block comes from
// malloc and is remembered with its length, so a free of a block the pool
// never gave, or with another length, fails the test. failafter makes
// allocations fail: -1 never, 0 from now on, n after n more.
#pragma once
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>
#include <map>
#include "memory.h"

struct TestPool {
  WMPOOL p{};
  int failafter = -1;
  std::map<void *, uint32_t> live;
  TestPool() {
    p.alloc = [](WMPOOL *pool, uint32_t len, uint32_t flags) -> void * {
      TestPool *t = (TestPool *)pool;
      if (t->failafter == 0) return nullptr;
      if (t->failafter > 0) t->failafter--;
      void *a = malloc(len);
      memset(a, (flags & WM_ZERO) ? 0 : 0xA5, len);
      t->live[a] = len;
      return a;
    };
    p.free = [](WMPOOL *pool, void *addr, uint32_t len, uint32_t) {
      TestPool *t = (TestPool *)pool;
      auto it = t->live.find(addr);
      ASSERT_NE(it, t->live.end()) << "free of a block this pool never gave";
      EXPECT_EQ(it->second, len) << "free with another length than allocated";
      free(addr);
      t->live.erase(it);
    };
  }
  ~TestPool() {
    for (auto &b : live) free(b.first);
  }
};
