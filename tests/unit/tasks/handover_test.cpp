// The hand-over between tasks keeps what each task owns of the floating-point
// state: its x87 control word and its MXCSR, in both vehicles, over many
// switches.
#include <gtest/gtest.h>
#include <string.h>
#include "world.h"

namespace {

struct Handover : ::testing::TestWithParam<int> {
  void SetUp() override { world::boot(GetParam()); }
  void TearDown() override { world::shutdown(); }
};

inline unsigned short fpu_cw() {
  unsigned short cw;
  asm volatile("fnstcw %0" : "=m"(cw));
  return cw;
}
inline void set_fpu_cw(unsigned short cw) { asm volatile("fldcw %0" : : "m"(cw)); }
inline unsigned mxcsr() {
  unsigned m;
  asm volatile("stmxcsr %0" : "=m"(m));
  return m;
}
inline void set_mxcsr(unsigned m) { asm volatile("ldmxcsr %0" : : "m"(m)); }

// Each task sets its own rounding (x87 and SSE) and precision, then passes
// the run token back and forth; after every switch it must see its own.
TEST_P(Handover, EachTaskKeepsItsFloatingPointControl) {
  struct side {
    unsigned short cw;
    unsigned mx;
    const char *name;
  };
  // x87: rounding down at 53 bits, toward zero at 64; SSE: rounding down or
  // up. The exception masks stay as the system set them.
  const unsigned short cw0 = fpu_cw();
  const unsigned mx0 = mxcsr();
  side sides[2] = {{(unsigned short)((cw0 & ~0x0F00u) | 0x0600u), (mx0 & ~0x6000u) | 0x2000u, "PING"},
                   {(unsigned short)((cw0 & ~0x0F00u) | 0x0B00u), (mx0 & ~0x6000u) | 0x4000u, "PONG"}};
  static WTECB e[2];
  memset(e, 0, sizeof e);
  static int bad[2];
  bad[0] = bad[1] = 0;
  world::Task t[2];
  for (int i = 0; i < 2; i++) {
    side s = sides[i];
    world::spawn(t[i], s.name, 5, [s, i] {
      set_fpu_cw(s.cw);
      set_mxcsr(s.mx);
      WTECB *mine[1] = {&e[i]};
      for (int r = 0; r < 1000; r++) {
        if (i == 0) wtgpost(&e[1], 0);
        wtgwait(nullptr, 1, 1, mine);
        wtgclr(&e[i]);
        if (i == 1) wtgpost(&e[0], 0);
        if (fpu_cw() != s.cw) bad[i] |= 1;
        if (mxcsr() != s.mx) bad[i] |= 2;
      }
      if (i == 0) wtgpost(&e[1], 0);
      set_fpu_cw(0x037F);
    });
  }
  world::join({&t[0], &t[1]});
  EXPECT_EQ(0, bad[0]);
  EXPECT_EQ(0, bad[1]);
  // MAIN's own state is untouched by the tasks'.
  EXPECT_EQ(cw0, fpu_cw());
  EXPECT_EQ(mx0, mxcsr());
}

INSTANTIATE_TEST_SUITE_P(Vehicles, Handover, ::testing::Values(WT_MODE_CONTEXTS, WT_MODE_THREADS),
                         [](const ::testing::TestParamInfo<int> &i) {
                           return std::string(i.param == WT_MODE_CONTEXTS ? "contexts" : "threads");
                         });

}  // namespace
