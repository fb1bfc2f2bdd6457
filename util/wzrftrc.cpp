// wzrftrc: w bytes in native order become the high-order bytes of a
// double; its low 8 - w bytes are zero. The bytes are copied, never loaded
// as a number.
#include "vznum.h"

wrcode wzrftrc(const void *in, int32_t w, double *out) {
  if (!vz_width_ok(w)) {
    uint64_t m = vz_missbits(VZ_MISS_ORDINARY);
    memcpy(out, &m, 8);
    return WZEWIDTH;
  }
  uint8_t b[8] = {0};
  memcpy(b + (8 - w), in, (size_t)w);
  memcpy(out, b, 8);
  return 0;
}
