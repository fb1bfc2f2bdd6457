// The scaling of the informats: an integer read from a field times a power
// of ten, rounded to a double without ever raising the overflow trap.
#include "vzinfmt.h"

wrcode vzifscl(long double x, int32_t scale, int pc53, double *out) {
  uint16_t cw = vz_fpu_cw();
  volatile long double vx = x, vr;
  if (pc53) {
    volatile double vp = vvzpow10[scale < 0 ? -scale : scale];
    vz_fpu_setcw((uint16_t)((cw & ~VZ_PC_MASK) | VZ_PC53));
    vr = scale < 0 ? vx / vp : vx * vp;
    vz_fpu_setcw(cw);
  } else {
    if (scale >= 309) return WZWLSRNG;
    vz_fpu_setcw((uint16_t)((cw & ~VZ_PC_MASK) | VZ_PC64));
    if (scale >= 0) {
      vr = vx * vvzldpow10[scale];
    } else if (scale >= -308) {
      vr = vx / vvzldpow10[-scale];
    } else if (scale >= -616) {
      vr = vx / vvzldpow10[308];
      vr = vr / vvzldpow10[-scale - 308];
    } else {
      vr = 0.0L;
    }
    vz_fpu_setcw(cw);
  }
  long double r = vr;
  if ((r < 0 ? -r : r) >= VZ_DBL_OVER) return WZWLSRNG;
  volatile double d = (double)r;
  uint64_t b = vz_bits(d);
  if ((b << 1) == 0) return WZWLSRNG;
  vz_store(out, b);
  return 0;
}

wrcode vzifdec(const vz_digits *a, int32_t scale, bool neg, double *out) {
  if (a->nlo == 0 && scale >= -22 && scale <= 22) {
    if (a->hi == 0) {
      vz_store(out, neg ? 0x8000000000000000ull : 0);
      return 0;
    }
    long double x = (long double)a->hi;
    return vzifscl(neg ? -x : x, scale, 1, out);
  }
  if (a->hi == 0) {
    vz_store(out, 0);
    return 0;
  }
  long double x = (long double)a->hi;
  if (a->nlo) {
    uint16_t cw = vz_fpu_cw();
    volatile long double vh = x, vl = (long double)a->lo, vq;
    vz_fpu_setcw((uint16_t)((cw & ~VZ_PC_MASK) | VZ_PC64));
    vq = vh + vl / vvzldpow10[a->nlo];
    vz_fpu_setcw(cw);
    x = vq;
    scale += a->nlo;
  }
  return vzifscl(neg ? -x : x, scale, 0, out);
}

wrcode vzifint(uint64_t m, bool neg, int32_t d, double *out) {
  if (m == 0) {
    vz_store(out, neg ? 0x8000000000000000ull : 0);
    return 0;
  }
  long double x = (long double)m;
  if (neg) x = -x;
  if (d == 0 && m < (1ull << 53)) {
    volatile double v = (double)x;  // exact
    vz_store(out, vz_bits(v));
    return 0;
  }
  int32_t scale = d == (int32_t)0x80000000 ? 0x7fffffff : -d;
  if (m < (1ull << 53) && scale >= -22 && scale <= 22) return vzifscl(x, scale, 1, out);
  return vzifscl(x, scale, 0, out);
}
