// The data-library control block: its defaults, its pools, the page memory
// limit, the option callbacks, the WORK path service and the task block.
#include "dlworld.h"
#include "wzxrep.h"

namespace {

// The callback keeps the address of v and its length without the terminator, so v must outlive it.
// Numeric options put the number itself in value, as the block size check does.
WYR_CALLBACK text_cb(const char *v) {
  WYR_CALLBACK cb{};
  cb.value = qw(v);
  cb.vlen = (word)strlen(v);
  return cb;
}

TEST_F(DataLib, PreInitialisationGivesTheDefaultsAndCannotFail) {
  VC_GCB *g = vc_gcb();
  ASSERT_NE(nullptr, g);
  EXPECT_STREQ("VC_GCB", g->eye);
  EXPECT_EQ(' ', g->failtype[0]);
  EXPECT_EQ(0, memcmp(g->seqengine, "QELV7SEQ", 8));
  for (const VC_BUFDESC *d : {&g->rand, &g->seq}) {
    // Compared as raw memory, so these seven numbers follow the order of the descriptor's fields;
    // both descriptors must hold the same ones.
    const int32_t want[7] = {12288, 2, 4, 32768, 2, 4, 2};
    EXPECT_EQ(0, memcmp(d, want, sizeof want));
  }
  EXPECT_EQ(nullptr, g->libs);
  EXPECT_EQ(0, vcinitbc());  // again: the block is laid afresh, no pools
  EXPECT_EQ(nullptr, g->libpool);
  // The fresh block has lost its pools, so initialisation runs again before the test ends.
  EXPECT_EQ(0, dlworld::init());
}

TEST_F(DataLib, InitialisationTakesThisMachinesRepresentationAndMakesSixPools) {
  VC_GCB *g = vc_gcb();
  uint8_t want[24];
  wzx_make_rep(want, WZX_LITTLE, WZX_ASCII);
  EXPECT_EQ(0, memcmp(g->native, want, 24));
  // Pairs each pool with the type it serves. Filling a whole element and freeing it with the same
  // size shows that the pool really has room for that type.
  struct { WMPOOL *pool; size_t size; } pools[] = {
      {g->libpool, sizeof(VC_PDI)}, {g->mempool, sizeof(WCPF)}, {g->shrpool, sizeof(VC_SHRBUF)},
      {g->hdrpool, sizeof(WC_UHB)}, {g->handlepool, sizeof(WCLF)}, {g->bcbpool, sizeof(WCBC)},
  };
  for (auto &p : pools) {
    ASSERT_NE(nullptr, p.pool);
    void *a = vmalloc_handler(p.pool, (uint32_t)p.size, WM_ZERO);
    ASSERT_NE(nullptr, a) << p.size;
    memset(a, 0x5a, p.size);
    vmfree_handler(p.pool, a, (uint32_t)p.size, 0);
  }
}

TEST_F(DataLib, PageMemoryLimitIsAQuarterOfMemsizeBelowTheLargestPage) {
  // From 0x7fffe000 upwards the limit is that value itself; below it, a quarter. One byte less,
  // 0x7fffdfff, gives 0x1ffff7ff, and 64 MB gives 16 MB.
  struct { uint32_t memsize; int32_t limit; } cases[] = {
      {0xFFFFFFFFu, 0x7fffe000}, {0x7fffe000u, 0x7fffe000}, {0x80000000u, 0x7fffe000},
      {0x7fffdfffu, 0x1ffff7ff}, {64u << 20, 16 << 20},
  };
  VM_GCB *m = vm_gcb();
  uint32_t saved = m->memsize;
  for (auto &c : cases) {
    m->memsize = c.memsize;
    // The limit is computed only once per block, so the block has to be laid afresh before each
    // new MEMSIZE can count.
    ASSERT_EQ(0, vcinitbc());
    ASSERT_EQ(0, dlworld::init());
    EXPECT_EQ(c.limit, vc_gcb()->pagelimit) << std::hex << c.memsize;
  }
  // Computed once: a later MEMSIZE does not move it.
  m->memsize = 0xFFFFFFFFu;
  // Still the limit from the last row of the table, so that row must stay last or this value must
  // change with it.
  EXPECT_EQ(16 << 20, vc_gcb()->pagelimit);
  m->memsize = saved;
}

TEST_F(DataLib, SeqengineAndFailtypeAreStoredUpperCasedInEightCharacters) {
  // Short names are padded with blanks and long ones cut after eight characters, a blank inside
  // the name included.
  struct { const char *value; const char *seq; const char *fail; } cases[] = {
      {"qelv6seq", "QELV6SEQ", "QELV6SEQ"},
      {"a", "A       ", "A       "},
      {"longer than eight", "LONGER T", "LONGER T"},
  };
  VC_GCB *g = vc_gcb();
  for (auto &c : cases) {
    WYR_CALLBACK cb = text_cb(c.value);
    EXPECT_EQ(0, vc_seqengine(&cb));
    EXPECT_EQ(0, memcmp(g->seqengine, c.seq, 8)) << c.value;
    EXPECT_EQ(0, vc_failtype(&cb));
    EXPECT_EQ(0, memcmp(g->failtype, c.fail, 8)) << c.value;
  }
  WYR_CALLBACK empty = text_cb("");
  EXPECT_EQ(0, vc_seqengine(&empty));
  EXPECT_EQ(0, memcmp(g->seqengine, "LONGER T", 8));  // an empty value keeps the name
  WYR_CALLBACK num{};
  num.value = 16384;
  EXPECT_EQ(0, vc_blksize(&num));
  EXPECT_EQ(16384, g->blksize);
  // Only rec[5] is set, so a synch value of 1 has to come from that word.
  word rec[7] = {0, 0, 0, 0, 0, 1, 0};
  EXPECT_EQ(0, wcsynch(rec));
  EXPECT_EQ(1u, g->synch);
}

TEST_F(DataLib, WorkPathIsMissingUntilAssignedAndNeverOverrunsItsRoom) {
  // The 16 bytes past the room hold 'x', so an overrun by the 'p' path would show.
  char buf[VC_PATHBUF + 16];
  memset(buf, 'x', sizeof buf);
  // Starts at 99 to prove that a missing path also sets the length to 0.
  int len = 99;
  EXPECT_EQ(-1, vcgtwrk(buf, &len));
  EXPECT_EQ(0, len);
  VC_GCB *g = vc_gcb();
  static char longpath[2000];
  memset(longpath, 'p', sizeof longpath);
  // One length below the room, one equal to it and one of 2000. The byte after the copied text
  // must still be 'x', so no terminator is written either.
  for (int n : {12, (int)VC_PATHBUF, (int)sizeof longpath}) {
    g->workpath = longpath;
    g->worklen = n;
    memset(buf, 'x', sizeof buf);
    EXPECT_EQ(0, vcgtwrk(buf, &len));
    int want = n < VC_PATHBUF ? n : VC_PATHBUF;
    EXPECT_EQ(want, len);
    EXPECT_EQ('x', buf[want]) << n;
  }
  g->workpath = nullptr;
  g->worklen = 0;
}

TEST_F(DataLib, TaskBlockIsMadeOnceWithTwoPathBuffers) {
  VC_TCB *a = vc_task_block();
  ASSERT_NE(nullptr, a);
  ASSERT_NE(nullptr, a->path1);
  ASSERT_NE(nullptr, a->path2);
  // Writes both buffers to their full length, so each must have room for VC_PATHBUF bytes.
  memset(a->path1, 1, VC_PATHBUF);
  memset(a->path2, 2, VC_PATHBUF);
  EXPECT_EQ(a, vc_task_block());
  EXPECT_EQ(WCEBDPTR, vc_allocate_tcb(nullptr));
}

}  // namespace
