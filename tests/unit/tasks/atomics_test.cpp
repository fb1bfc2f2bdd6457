// Atomic word operations and the lock-free stack.
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <fenv.h>
#include "supervisor.h"

// Checks the atomic word services and the lock-free stack, first with fixed values on one thread,
// then under contention, where lost updates would show as a wrong total, a missing bit or an item
// popped twice. The last test covers the floating-point trap mask.
TEST(Atomics, CompareAndSwapAndArithmetic) {
  struct { word w, expected, value; int rc; word after; } cases[] = {
      {5, 5, 7, 1, 7}, {5, 6, 7, 0, 5}, {0, 0, 0xFFFFFFFF, 1, 0xFFFFFFFF}};
  for (auto &c : cases) {
    word w = c.w;
    EXPECT_EQ(c.rc, znAtomicSet(&w, c.expected, c.value));
    EXPECT_EQ(c.after, w);
  }
  word w = 0xFFFFFFFF;
  EXPECT_EQ(0u, znAtomicAdd(&w, 1));
  // Each service returns the updated word, so the calls chain: 0xF0F0 and 0x0FF0 leave 0x00F0,
  // then or-ing 0xF000 gives 0xF0F0.
  w = 0xF0F0;
  EXPECT_EQ(0x00F0u, znAtomicAnd(&w, 0x0FF0));
  EXPECT_EQ(0xF0F0u, znAtomicOr(&w, 0xF000));
  EXPECT_EQ(0, znAtomicInit(&w, 9));
  EXPECT_EQ(9u, w);
  EXPECT_EQ(0, znAtomicDestroy(&w));
  EXPECT_EQ(0u, w);
}

TEST(Atomics, ConcurrentAddsAndOrsLoseNothing) {
  word sum = 0, bits = 0;
  std::vector<std::thread> th;
  for (int t = 0; t < 4; t++)
    th.emplace_back([&, t] {
      for (int i = 0; i < 10000; i++) znAtomicAdd(&sum, 1);
      znAtomicOr(&bits, 1u << t);
    });
  for (auto &x : th) x.join();
  EXPECT_EQ(40000u, sum);
  EXPECT_EQ(0xFu, bits);
}

struct Item {
  word payload;
  word link;
};

TEST(AStack, LastInFirstOut) {
  word head = 0;
  EXPECT_EQ(nullptr, znAStackPop(&head, offsetof(Item, link)));
  EXPECT_EQ(0u, head);
  Item a{1, 0}, b{2, 0};
  EXPECT_EQ(0u, znAStackPush(&head, &a, offsetof(Item, link)));
  // Push returns the previous head: 0 for an empty stack, here the address of a.
  EXPECT_EQ(qw(&a), znAStackPush(&head, &b, offsetof(Item, link)));
  EXPECT_EQ(&b, znAStackPop(&head, offsetof(Item, link)));
  EXPECT_EQ(&a, znAStackPop(&head, offsetof(Item, link)));
  EXPECT_EQ(0u, head);
}

TEST(AStack, ManyPushersOnePopperKeepEveryItem) {
  word head = 0;
  const int per = 2000, threads = 3;
  std::vector<Item> items(per * threads);
  std::vector<std::thread> th;
  for (int t = 0; t < threads; t++)
    th.emplace_back([&, t] {
      for (int i = 0; i < per; i++) znAStackPush(&head, &items[t * per + i], offsetof(Item, link));
    });
  int popped = 0;
  std::vector<bool> seen(items.size());
  while (popped < per * threads) {
    Item *it = (Item *)znAStackPop(&head, offsetof(Item, link));
    // Pushers may still be running, so an empty stack does not mean the end; only the count ends
    // the loop.
    if (!it) continue;
    size_t k = it - items.data();
    EXPECT_FALSE(seen[k]);
    seen[k] = true;
    popped++;
  }
  for (auto &x : th) x.join();
  EXPECT_EQ(0u, head);
}

TEST(KernelSide, FloatingPointMasks) {
  bkzfloat();
  // The second call returns the mask the first one enabled.
  int prev = bkzfloat();
  EXPECT_EQ(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW, prev);
  // Trapping would otherwise stay enabled on this thread for later tests.
  fedisableexcept(FE_ALL_EXCEPT);
}
