// wideprt: puts a module back on demand; its owner is cleared when that
// was the executable itself. Numbers outside the table are ignored.
#include "vi.h"

int wideprt(int module) {
  if (module < 0 || module >= QEL_MODULES) return 0;
  vi_vectors()[module] = vi_demand_base();
  if (vi_owners()[module] == gcb_ptr<PIDB>(GCB_PIDB)) vi_owners()[module] = nullptr;
  return 0;
}
