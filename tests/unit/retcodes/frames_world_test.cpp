// Return-code lists carried between real tasks of a running task world, in
// both vehicles: a failing task posts an ECB whose frame takes its list and
// inserts; the waiter takes the list over (wrrepl), another task puts it in
// front of its own (wrcatlt). The insert blocks are shared by count, so when
// the tasks have ended the frame alone holds each block.
#include "wrint.h"
#include "world.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

namespace {

// The library's language object and the session's output converter, which
// the return-code start-up takes; the lists use neither.
int fake_nls;
zn_converter fake_conv;
zn_converter *fake_converter_create(zn_handle *, int, int) { return &fake_conv; }

const wrcode kFirst = 0x80001234u, kSecond = W_CONTINUED | 0x1235u, kPosted = 0x80009999u;

// "code:insert,insert" of an entry.
std::string text_of(const WR_ENTINFO *e) {
  if (!e) return "none";
  std::string s = world::hex(e->code) + ":";
  for (int k = 0;; k++) {
    const void *a = nullptr;
    int32_t n = 0;
    if (wrgtsub(e, k, &a, &n) != 0) break;
    s += (k ? "," : "") + std::string((const char *)a, (size_t)n);
  }
  return s;
}

// The running task's entries 0 to last, each "index=code:inserts".
std::string list_of_task() {
  int32_t last = -1;
  wrlstlt(&last);
  std::string s;
  for (int32_t i = 0; i <= last; i++) {
    WR_ENTINFO *e = nullptr;
    wrcode rc = wrgtlet(i, &e);
    s += (i ? " " : "") + std::to_string(i) + "=" + (rc ? "rc" + world::hex(rc) : text_of(e));
  }
  return s;
}

// The reference count of an entry's insert block (0 without inserts).
word count_of(const WR_ENTINFO *e) {
  return e && e->insblk ? *(const word *)(e->insblk + e->inslen) : 0;
}

struct FramesWorld : ::testing::TestWithParam<int> {};

TEST_P(FramesWorld, ListsTravelWithAnEventPost) {
  world::boot(GetParam());
  zn_handle *h = qp<zn_handle>(gcb_word(GCB_ZNHANDLE));
  const zn_ops *saved = h->ops;
  static zn_ops ops;
  ops = *saved;
  ops.converter_create = fake_converter_create;
  h->ops = &ops;
  h->nls = &fake_nls;
  ASSERT_EQ(wrinit(), 0);

  // An ECB with a frame of its own, in MAIN's run environment (a negative
  // flags word with none of the low four bits).
  static WTECB done;
  WTECBDSC d{INT32_MIN, 0};
  ASSERT_EQ(wtginit(&done, &d), 0);
  WRFL *frame = done.frame;
  ASSERT_NE(frame, nullptr);

  world::Task fail, take, join_in;
  world::spawn(take, "TAKER", 5, [] {
    WTECB *l[1] = {&done};
    wtgwait(nullptr, 1, 1, l);
    wrcode code = 0;
    wrcode rc = wrrepl(done.frame, &code);
    world::note("repl " + world::hex(rc) + " " + world::hex(code));
    world::note("taker " + list_of_task());
  });
  world::spawn(fail, "FAILER", 5, [] {
    wrmksub(2, "AB", 2, "CDE", 3);
    wradle(kFirst);
    wrmksub(1, "XYZ", 3);
    wradle(kSecond);
    wrmksub(1, "cur", 3);
    world::note("failer " + list_of_task());
    wtgpost(&done, kPosted);
  });
  world::join({&fail, &take});

  // Both tasks have ended: the frame alone holds the three insert blocks.
  int32_t last = -1;
  EXPECT_EQ(wrlstlf(frame, &last), 0);
  EXPECT_EQ(last, 2);
  for (int32_t i = 0; i <= last; i++) {
    WR_ENTINFO *e = nullptr;
    ASSERT_EQ(wrgtlef(frame, i, &e), 0);
    EXPECT_EQ(count_of(e), 1u) << "entry " << i;
  }

  // A task with a failure of its own puts the carried list in front.
  world::spawn(join_in, "JOINER", 5, [] {
    wrmksub(1, "own", 3);
    wradle(0x80005555u);
    wrcode rc = wrcatlt(done.frame);
    world::note("cat " + world::hex(rc));
    world::note("joiner " + list_of_task());
  });
  world::join({&join_in});
  for (int32_t i = 0; i <= last; i++) {
    WR_ENTINFO *e = nullptr;
    ASSERT_EQ(wrgtlef(frame, i, &e), 0);
    EXPECT_EQ(count_of(e), 1u) << "entry " << i;
  }

  EXPECT_EQ(world::joined(),
            "failer 0=80001234:AB,CDE 1=40001235:XYZ 2=0:cur,"
            "repl 0 80009999,"
            "taker 0=80001234:AB,CDE 1=40001235:XYZ 2=0:cur,"
            "cat 0,"
            "joiner 0=80001234:AB,CDE 1=40001235:XYZ 2=80009999:cur 3=80005555:own 4=0:own");

  EXPECT_EQ(wtgterm(&done), 0);
  wrterm();
  h->ops = saved;
  h->nls = nullptr;
  world::shutdown();
}

INSTANTIATE_TEST_SUITE_P(Vehicles, FramesWorld, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS));

}  // namespace
