// vvzscal: x times 10^k from the double powers of ten. A k above 308 gives
// the ordinary missing value; a negative k divides by 10^-k (a division is
// rounded once, where a multiplication by a rounded 10^-k would round
// twice), and below -308 gives the ordinary missing value too. A missing x
// is returned unchanged, without arithmetic on it.
#include "util.h"
#include "supervisor.h"

double vvzscal(double x, int32_t k) {
  if (vz_ismiss(x)) return x;
  if (k > 308 || k < -308) return vz_missing(VZ_MISS_ORDINARY);
  if (k >= 0) return x * vvzpow10[k];
  return x / vvzpow10[-k];
}
