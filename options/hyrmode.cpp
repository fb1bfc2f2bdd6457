// hyrmode: the host's last word on the run mode: a batch session whose
// program is standard input runs in line mode.
#include "options.h"

extern "C" wrcode hyrmode(int32_t *mode, const char *sysin, int32_t len) {
  if (*mode == WYR_MBATCH && sysin && len == 9 && memcmp(sysin, "__STDIN__", 9) == 0) {
    *mode = WYR_MLINE;
    return WYWNEWVL;
  }
  return 0;
}
