// The global control block and the fixed blocks: word numbers, eye-catchers,
// block sizes and what the layout stores.
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <vector>
#include "supervisor.h"
#include "tasks.h"

namespace {

// Word numbers are an interface with separately shipped images.
struct WordCase { int index; int expected; const char *what; };
// Each row sets a constant against its number written out as a literal, so renumbering one in the
// header fails here instead of passing along with the change. The rows from VAGC_EYE on count
// words of the VAGC block, not of the global control block. The two sizes, 100 and 17, are rows
// too, so adding a word also fails.
const WordCase kGcbWords[] = {
  {GCB_VECTORS, 0, "vector table"}, {GCB_TSSVEC, 1, "module byte table"}, {GCB_ATTN, 3, "attention"},
  {GCB_WTSELF, 4, "running task"}, {GCB_REBPOOL, 5, "run-environment pool"},
  {GCB_UPCASE, 6, "upper case"}, {GCB_LOWCASE, 7, "lower case"}, {GCB_CLASS, 8, "class"},
  {GCB_MISSTAB, 9, "missing values"}, {GCB_KPOOL, 10, "kernel pool"}, {GCB_PRINTV, 11, "print vector"},
  {GCB_SYSPOOL, 12, "system pool"}, {GCB_EXTANCH, 13, "extension anchors"}, {GCB_NREADY, 14, "ready tasks"},
  {GCB_FPGUARD, 16, "fp guard"}, {GCB_ATTNCODE, 17, "attention code"}, {GCB_HEAP, 19, "heap"},
  {GCB_POW10, 20, "powers of ten"}, {GCB_VCGCB, 21, "VC_GCB"}, {GCB_VIGCB, 22, "images"},
  {GCB_VMGCB, 23, "VM_GCB"}, {GCB_TGCB, 24, "TGCB"}, {GCB_DISPLAY, 25, "display"}, {GCB_VXGCB, 26, "ext I/O"},
  {GCB_VZGCB, 27, "VZ_GCB"}, {GCB_QGCB, 28, "QGCB"}, {GCB_YRGCB, 32, "registry"}, {GCB_TXGCB, 33, "transcoding"},
  {GCB_VAGC, 37, "VAGC"}, {GCB_WRGCB, 38, "return codes"}, {GCB_MSGPOOL, 39, "message pool"},
  {GCB_TRLETTERS, 40, "trace letters"}, {GCB_CGCB, 41, "code generator"}, {GCB_TRACE, 42, "trace"},
  {GCB_HXGCB, 43, "host I/O"}, {GCB_HCGCB, 44, "member engines"}, {GCB_PIDB, 50, "PIDB"},
  {GCB_MODOWNER, 51, "owners"}, {GCB_MODNAME, 52, "names"}, {GCB_DEMAND, 53, "demand vector"},
  {GCB_UNUSED54, 54, "block 54"}, {GCB_THREADMODE, 55, "thread mode"}, {GCB_SUBTASK, 56, "substitute task"},
  {GCB_NDELETING, 59, "deleting"}, {GCB_SEMFREE, 72, "holder free list"}, {GCB_SEMUSED, 73, "holders in use"},
  {GCB_UNUSED76, 76, "block 76"}, {GCB_WORKPOOL, 81, "work pool"}, {GCB_ZNHANDLE, 82, "library handle"},
  {GCB_SIGHANDLERS, 87, "signal handlers"}, {GCB_WORDS, 100, "size"},
  {VAGC_EYE, 0, "VAGC eye"}, {VAGC_MAINIMG, 1, "main image"}, {VAGC_SYSRC, 5, "system rc"},
  {VAGC_ARGC, 7, "argc"}, {VAGC_ARGV, 8, "argv"}, {VAGC_HOSTFLAGS, 9, "host flags"}, {VAGC_FLAGS, 10, "flags"},
  {VAGC_RTSTATE, 11, "trace state"}, {VAGC_NORECOVER, 16, "no recovery"}, {VAGC_WORDS, 17, "VAGC size"},
};

TEST(GcbLayout, WordNumbersAreFixed) {
  for (const WordCase &c : kGcbWords) EXPECT_EQ(c.index, c.expected) << c.what;
}

// Every test gets its own area, laid out afresh. g points into that area and is valid only from
// SetUp until the fixture is destroyed.
class Layout : public ::testing::Test {
 protected:
  std::unique_ptr<VV_FIXED> area{new VV_FIXED};
  word *g = nullptr;
  void SetUp() override {
    memset(area.get(), 0xA5, sizeof *area);  // the layout must clear what was there
    vvlayout(area.get());
    g = area->gcb;
  }
  // True if the word holds exactly the block's address and the block ends within the area. The
  // start needs no check of its own, because the callers pass members of the area.
  bool inside(word w, const void *block, size_t bytes) {
    return w == qw(block) && (const char *)block + bytes <= (const char *)area.get() + sizeof *area;
  }
};

TEST_F(Layout, GcbSitsAtTheTopOfTheZeroedRegion) {
  // The end of the last GCB word must be the end of the structure, so a new field of VV_FIXED has
  // to go before the GCB, not after it.
  EXPECT_EQ((char *)(g + GCB_WORDS), (char *)area.get() + sizeof *area);
  // Only the words the layout owns are set.
  const int owned[] = {0, 6, 7, 8, 11, 13, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 37, 40, 41, 42, 43, 44,
                       50, 51, 52, 53, 54, 76};
  // All 100 words are checked in both directions: a listed word left at 0 fails, and so does an
  // unlisted word that the layout sets. Word 4, the running task, is not listed and must still be
  // 0.
  for (int i = 0; i < GCB_WORDS; i++) {
    bool is_owned = std::find(std::begin(owned), std::end(owned), i) != std::end(owned);
    if (is_owned) EXPECT_NE(g[i], 0u) << "word " << i;
    else EXPECT_EQ(g[i], 0u) << "word " << i;
  }
}

TEST_F(Layout, WordsPointAtTheirBlocks) {
  // Sizes are in bytes, 4 for each word; the module names take 8 for each module.
  struct { int word; const void *block; size_t bytes; } rows[] = {
    {GCB_VECTORS, area->vectors, QEL_MODULES * 4}, {GCB_PRINTV, area->printv, sizeof area->printv},
    {GCB_EXTANCH, area->extanch, 21 * 4}, {GCB_VAGC, area->vagc, VAGC_WORDS * 4},
    {GCB_MODOWNER, area->modowner, QEL_MODULES * 4}, {GCB_MODNAME, area->modname, QEL_MODULES * 8},
    {GCB_DEMAND, area->demand, 350 * 4}, {GCB_PIDB, area->pidb, 34 * 4},
    {GCB_UPCASE, area->session[2], 256}, {GCB_LOWCASE, area->session[3], 256}, {GCB_CLASS, area->session[4], 256},
    {GCB_VMGCB, area->vmgcb, sizeof area->vmgcb}, {GCB_TGCB, area->tgcb, sizeof area->tgcb},
    {GCB_VZGCB, area->vzgcb, sizeof area->vzgcb},
  };
  for (auto &r : rows) EXPECT_TRUE(inside(g[r.word], r.block, r.bytes)) << "word " << r.word;
  // No two blocks share storage: every block pointer is distinct.
  std::vector<word> ptrs;
  // These are the owned words without 6, 7, 8 and 20: the first three point at session tables, and
  // word 20 points at vvzpow10, which lies outside the area.
  for (int w : {0, 11, 13, 21, 22, 23, 24, 25, 26, 27, 32, 33, 37, 40, 41, 42, 43, 44, 50, 51, 52, 53, 54, 76})
    ptrs.push_back(g[w]);
  // Sorting makes equal pointers neighbours, and adjacent_find compares neighbours only.
  std::sort(ptrs.begin(), ptrs.end());
  EXPECT_EQ(std::adjacent_find(ptrs.begin(), ptrs.end()), ptrs.end());
  // The utilities block points at the five session tables, in order.
  for (int i = 0; i < 5; i++) EXPECT_EQ(area->vzgcb[VZ_TABLE_PTRS + i], qw(area->session[i]));
  EXPECT_EQ(g[GCB_POW10], qw(vvzpow10));
  // The task manager's block points at MAIN's and HOST's static storage.
  WTTGCB *tg = (WTTGCB *)area->tgcb;
  EXPECT_EQ(qw(tg->mainstore), qw(area->main_tcb));
  EXPECT_EQ(qw(tg->workarea), qw(area->main_work));
  EXPECT_EQ(qw(tg->hoststore), qw(area->host_reb));
}

TEST_F(Layout, VagcHasItsStartValues) {
  word *v = area->vagc;
  EXPECT_EQ(memcmp(v, "VAGC", 4), 0);
  // The eight blanks fill words 1 and 2, which is why the zero check below starts at word 3.
  EXPECT_EQ(memcmp(&v[VAGC_MAINIMG], "        ", 8), 0) << "blank until vainit names the main image";
  EXPECT_EQ(v[VAGC_RTSTATE], 0x80000000u);
  // Word 11 is left out because it is VAGC_RTSTATE, checked above. With the eye-catcher and the
  // name, this covers words 0 to 16, the whole block.
  for (int i : {3, 4, 5, 6, 7, 8, 9, 10, 12, 13, 14, 15, 16}) EXPECT_EQ(v[i], 0u) << "VAGC word " << i;
}

TEST(GcbTables, PowersOfTenAreExactWhereDoublesAre) {
  double p = 1;
  // Exact comparison is right here: a double holds every power of ten up to 10^22 without
  // rounding, so the repeated product is exact too. From 10^23 on it could differ from the table
  // in the last bit.
  for (int i = 0; i <= 22; i++, p *= 10) EXPECT_EQ(vvzpow10[i], p) << i;
  EXPECT_EQ(vvzpow10[308], 1e308);
}

}  // namespace
