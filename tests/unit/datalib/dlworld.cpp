#include "dlworld.h"
#include "wzxrep.h"

namespace dlworld {
namespace {
word module2[16];
word saved2 = 0;
}  // namespace

void up() {
  world::boot(WT_MODE_CONTEXTS);
  word *vt = gcb_ptr<word>(GCB_VECTORS);
  saved2 = vt[2];
  memset(module2, 0, sizeof module2);
  module2[2] = (word)(uintptr_t)wzr_devq;
  module2[3] = (word)(uintptr_t)wzr_open;
  module2[4] = (word)(uintptr_t)wzr_exec;
  module2[5] = (word)(uintptr_t)wzr_clos;
  module2[6] = (word)(uintptr_t)wzr_inqt;
  module2[10] = (word)(uintptr_t)wzr_rdif;
  module2[11] = (word)(uintptr_t)wzr_ncap;
  module2[12] = (word)(uintptr_t)wzr_v829;
  module2[13] = (word)(uintptr_t)wzr_v928;
  vt[2] = qw(module2);
  ASSERT_EQ(0, vcinitbc());
  ASSERT_EQ(0, vcinit());
}

void down() {
  vcterm();
  gcb_ptr<word>(GCB_VECTORS)[2] = saved2;
  world::shutdown();
}
}  // namespace dlworld
