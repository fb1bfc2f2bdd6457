// The scaling of the informats: an integer read from a field times a power
// of ten, rounded to a double without ever raising the overflow trap.
#include <emmintrin.h>
#include "vzinfmt.h"

namespace {
// The one double operation of the fast road on the SSE2 unit: IEEE double
// precision and range, rounding to nearest as both units are left by the
// system, so the result is the x87 unit's at 53 bits for these operands.
__attribute__((target("sse2"))) double vz_sse2_scale(double x, double p, bool div) {
  __m128d a = _mm_set_sd(x), b = _mm_set_sd(p);
  return _mm_cvtsd_f64(div ? _mm_div_sd(a, b) : _mm_mul_sd(a, b));
}
// Sets the x87 precision field to pc unless it holds it already; answers
// whether the control word was changed (and must be given back).
inline bool vz_fpu_precision(uint16_t cw, uint16_t pc) {
  if ((cw & VZ_PC_MASK) == pc) return false;
  vz_fpu_setcw((uint16_t)((cw & ~VZ_PC_MASK) | pc));
  return true;
}
}  // namespace

wrcode vzifscl(long double x, int32_t scale, int pc53, double *out) {
  uint16_t cw = vz_fpu_cw();
  volatile long double vx = x, vr;
  if (pc53) {
    volatile double vp = vvzpow10[scale < 0 ? -scale : scale];
    bool set = vz_fpu_precision(cw, VZ_PC53);
    vr = scale < 0 ? vx / vp : vx * vp;
    if (set) vz_fpu_setcw(cw);
  } else {
    if (scale >= 309) return WZWLSRNG;
    bool set = vz_fpu_precision(cw, VZ_PC64);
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
    if (set) vz_fpu_setcw(cw);
  }
  long double r = vr;
  if ((r < 0 ? -r : r) >= VZ_DBL_OVER) return WZWLSRNG;
  volatile double d = (double)r;
  uint64_t b = vz_bits(d);
  if ((b << 1) == 0) return WZWLSRNG;
  vz_store(out, b);
  return 0;
}

void vzif53(uint64_t m, int32_t scale, bool neg, double *out) {
  volatile double x = (double)(int64_t)m;  // exact: below 2^53
  if (neg) x = -x;
  if (scale == 0) {
    vz_store(out, vz_bits(x));
  } else if (__builtin_cpu_supports("sse2")) {
    volatile double r = vz_sse2_scale(x, vvzpow10[scale < 0 ? -scale : scale], scale < 0);
    vz_store(out, vz_bits(r));
  } else {
    vzifscl(x, scale, 1, out);  // within range: always answers 0
  }
}

wrcode vzifdec(const vz_digits *a, int32_t scale, bool neg, double *out) {
  if (a->nlo == 0 && scale >= -22 && scale <= 22) {
    if (a->hi == 0) {
      vz_store(out, neg ? 0x8000000000000000ull : 0);
      return 0;
    }
    vzif53(a->hi, scale, neg, out);
    return 0;
  }
  if (a->hi == 0) {
    vz_store(out, 0);
    return 0;
  }
  long double x = (long double)a->hi;
  if (a->nlo) {
    uint16_t cw = vz_fpu_cw();
    volatile long double vh = x, vl = (long double)a->lo, vq;
    bool set = vz_fpu_precision(cw, VZ_PC64);
    vq = vh + vl / vvzldpow10[a->nlo];
    if (set) vz_fpu_setcw(cw);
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
  if (m < (1ull << 53) && scale >= -22 && scale <= 22) {
    vzif53(m, scale, neg, out);
    return 0;
  }
  return vzifscl(x, scale, 0, out);
}
