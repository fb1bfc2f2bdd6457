// vyterm: at shut-down an empty text goes through slot 0.
#include "vy.h"

extern "C" void vyterm(void) {
  yp_log_fn log = yp_slot<yp_log_fn>(YP_SLOG);
  if (log) log("");
}
