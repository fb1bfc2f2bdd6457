// hc_tape_valid_blksz: the tape engine's check of a block size, truncated to
// an unsigned integer: below 1,024 it logs message 99 of component 17 with
// the value and 1,024 and answers WCEBOPVL, else 0.
#include "datalib.h"
#include "options.h"

extern "C" int hc_tape_valid_blksz(int32_t size) {
  uint32_t v = (uint32_t)size;
  if (v >= 1024) return 0;
  if (yp_mlog_fn f = yp_slot<yp_mlog_fn>(YP_SMLOG)) f(17, 99, (word)v, (word)1024);
  return WCEBOPVL;
}
