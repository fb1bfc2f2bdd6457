// The host layer's blocks and control: layouts, the task block and its work
// areas, the option callbacks and the octal converter.
#include "hxhost.h"
#include "options.h"
#include "util.h"

namespace {

class Layer : public HostLayer {};

TEST_F(Layer, Layouts) {
  EXPECT_EQ(sizeof(HX_GCB), 15u * 4);
  EXPECT_EQ(offsetof(HX_GCB, lpstyle), 4u);
  EXPECT_EQ(offsetof(HX_GCB, ioflags), 8u);
  EXPECT_EQ(offsetof(HX_GCB, termname), 12u);
  EXPECT_EQ(offsetof(HX_GCB, termfd), 20u);
  EXPECT_EQ(offsetof(HX_GCB, filelocks), 24u);
  EXPECT_EQ(offsetof(HX_GCB, globerr), 28u);
  EXPECT_EQ(offsetof(HX_GCB, workperms), 32u);
  EXPECT_EQ(offsetof(HX_GCB, globsem), 36u);
  EXPECT_EQ(offsetof(HX_GCB, znelm), 48u);
  EXPECT_EQ(sizeof(HX_TCB), 48u);
  EXPECT_EQ(offsetof(HX_TCB, size), 24u);
  // A size of 58 and an offset of 38 are no multiples of 4, so they hold only while the record
  // stays packed.
  EXPECT_EQ(sizeof(HX_STATREC), 58u);
  EXPECT_EQ(offsetof(HX_STATREC, ctime), 38u);
  EXPECT_EQ(sizeof(HX_UNIQUE), 16u);
}

TEST_F(Layer, TaskBlockAndAreas) {
  WTTCB *t = &vm_harness::main;
  HX_TCB *b = qp<HX_TCB>(t->lcbtab[HX_LCB_HOST]);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->area[0], nullptr);  // made on first use only
  EXPECT_EQ(hxtinit(1), 0);        // a second set-up keeps the block
  EXPECT_EQ(qp<HX_TCB>(t->lcbtab[HX_LCB_HOST]), b);
  ASSERT_EQ(hxtatcb(1), 0);
  const word sizes[HX_NAREAS] = {8097, 8097, 1025, 1025, 1025, 1025};
  for (int i = 0; i < HX_NAREAS; i++) {
    EXPECT_EQ(b->size[i], sizes[i]) << i;
    ASSERT_NE(b->area[i], nullptr) << i;
    memset(b->area[i], 'x', sizes[i]);  // each area holds its size
  }
  // A repeated call must keep the areas already made, since callers may hold pointers into them.
  char *a0 = b->area[0];
  EXPECT_EQ(hxtatcb(1), 0);
  EXPECT_EQ(b->area[0], a0);
  EXPECT_EQ(hx_areas(), b);
  hxtterm(1);
  EXPECT_EQ(t->lcbtab[HX_LCB_HOST], 0u);
  EXPECT_EQ(hxtatcb(1), W_ENOMEM);  // no host task block
  hxtterm(1);                       // nothing left to end
  // A task given by its id.
  WTTCB *other = vm_make_task();
  // The new task's table has to point at its own slots first, because hxtinit stores the host
  // block through it.
  other->lcbtab = other->lcb;
  EXPECT_EQ(hxtinit(qw(other)), 0);
  EXPECT_EQ(hxtatcb(qw(other)), 0);
  EXPECT_NE(qp<HX_TCB>(other->lcbtab[HX_LCB_HOST])->area[5], nullptr);
  hxtterm(qw(other));
  EXPECT_EQ(other->lcbtab[HX_LCB_HOST], 0u);
  ASSERT_EQ(hxtinit(1), 0);
}

// Hands the option text over by address and length, as a callback gets it. The local copy gives it
// a writable buffer that lives until fn returns.
wrcode call(wyr_cbfn fn, const std::string &value) {
  std::string v = value;
  WYR_CALLBACK cb{};
  cb.value = qw(v.data());
  cb.vlen = (word)v.size();
  return fn(&cb);
}

TEST_F(Layer, PrintStyle) {
  const struct {
    const char *value;
    wrcode rc;
    word style;
  } cases[] = {
      {"BSD", 0, 2}, {"sysv", 0, 1}, {"bsd sysv", 0, 1}, {"sysv bsd", 0, 2}, {"bsd,sysv", 0, 1},
      {"", 0, 7},    {"bsdx", WYEBOPVL, 7}, {"lp", WYEBOPVL, 7}, {"sysv lp", WYEBOPVL, 1},
  };
  for (const auto &c : cases) {
    // 7 is neither style, so it shows when nothing was stored. Words are taken in order and the
    // last valid one wins; a bad word does not undo an earlier one, so "sysv lp" fails and still
    // leaves 1.
    block.lpstyle = 7;
    EXPECT_EQ(call(hxopt_lptype, c.value), c.rc) << c.value;
    EXPECT_EQ(block.lpstyle, c.style) << c.value;
  }
}

TEST_F(Layer, AsynchronousIoBit) {
  const struct {
    const char *value;
    word before;
    wrcode rc;
    word after;
  } cases[] = {
      {"ASYNCIO", 0, 0, 1},      {"asyncio", 0, 0, 1},        {"NOASYNCIO", 1, 0, 0},
      {"ASYNCIO NOASYNCIO", 0, 0, 0}, {"NOASYNCIO ASYNCIO", 0, 0, 1}, {"ASYNCIOX", 0, WYEBOPVL, 0},
      {"SYNC", 1, WYEBOPVL, 1},  {"NO", 0, WYEBOPVL, 0},
  };
  for (const auto &c : cases) {
    // 0x100 is a neighbouring bit that has to survive each call: only the lowest bit belongs to
    // this option. A refused value leaves both as they were.
    block.ioflags = c.before | 0x100;
    EXPECT_EQ(call(hxopt_wxdebug, c.value), c.rc) << c.value;
    EXPECT_EQ(block.ioflags, c.after | 0x100) << c.value;
  }
}

TEST_F(Layer, WorkPermissions) {
  // Up to four octal digits are taken, so "07777" is refused for its length although "7777"
  // passes. An empty value and words beginning with UMASK store 0, while a refused value leaves
  // the earlier 0123.
  const struct {
    const char *value;
    wrcode rc;
    word perms;
  } cases[] = {
      {"0750", 0, 0750}, {"7777", 0, 07777}, {"5", 0, 5},      {"UMASK", 0, 0},  {"umask", 0, 0},
      {"UMASKS", 0, 0},  {"", 0, 0},         {"8", WYEBOPVL, 0123}, {"07777", WYEBOPVL, 0123},
      {"12345", WYEBOPVL, 0123}, {"07a", WYEBOPVL, 0123}, {"-1", WYEBOPVL, 0123},
  };
  for (const auto &c : cases) {
    block.workperms = 0123;
    EXPECT_EQ(call(hxopt_workperms, c.value), c.rc) << c.value;
    EXPECT_EQ(block.workperms, c.perms) << c.value;
  }
  int32_t v = 99;
  // Two octal digits: 1 * 8 + 7 = 15. The 9 in the next call is no octal digit, and the failure
  // sets the result to 0 instead of leaving the old 15.
  EXPECT_EQ(pmoct("17", 2, &v), 0);
  EXPECT_EQ(v, 15);
  EXPECT_EQ(pmoct("19", 2, &v), W_EBDFLG);
  EXPECT_EQ(v, 0);
}

TEST_F(Layer, TerminalOfTheBlock) {
  block.termname = "STDIN/STDOUT";
  block.termlen = 12;
  const char *n = nullptr;
  int32_t l = 0;
  hx_get_terminal(&n, &l);
  EXPECT_EQ(std::string(n, (size_t)l), "STDIN/STDOUT");
}

}  // namespace
