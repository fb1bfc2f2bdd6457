// vvchecknoterminal: 1 when the run environment (null: the current task's)
// has no terminal, else 0.
#include "vy.h"

extern "C" int32_t vvchecknoterminal(void *reb) {
  if (vy_console_routing() & YP_RALLTERM) return 0;
  if (*vyflags() & YR_FDELEGATED) {
    double v = 0;
    wrcode rc = wyrnget("TERMINAL", 8, 0, 0, 4, &v, reb);
    if (!wrc_is_error((uint32_t)rc)) return (int64_t)v == 0 ? 1 : 0;
  }
  return vystate()->noterminal ? 1 : 0;
}
