// The scaling, rounding and digits of the conversion-block formats.
//
// The x87 keeps 80 bits in its registers, so a product beyond the range of a
// double overflows only when it is stored to a 64-bit double, and an
// unmasked overflow is delivered at the next waiting instruction. The product
// is therefore stored (fstpl) and followed by fwait while GCB word 16 is
// armed: the floating-point signal handler sees the armed guard, sets bit 1,
// drops the failed store's operand and resumes after the store, so that no
// overflow is missed nor fires later outside the guard.
#include <math.h>
#include "vzfmt.h"
#include "supervisor.h"

bool vz_fmscale(double x, int32_t d, double *product) {
  if (d == 0) {
    *product = x;
    return false;
  }
  if (d > VV_POW10_COUNT - 1) return true;
  if (d < 0) {
    *product = d < -(VV_POW10_COUNT - 1) ? 0.0 * x : x / vvzpow10[-d];
    return false;
  }
  double p = vvzpow10[d];
  volatile word *guard = v_global_gcb_anchor ? &v_global_gcb_anchor[GCB_FPGUARD] : nullptr;
  word local = 0;
  if (!guard) guard = &local;
  *guard = 1;
  // r is read back whatever happened: when the store overflowed the handler
  // resumes past it and r keeps this value, never stale stack bytes (which
  // could be a signalling NaN whose load traps).
  double r = 0.0;
  __asm__ volatile("fldl %1\n\tfmull %2\n\tfstpl %0\n\tfwait"
                   : "+m"(r)
                   : "m"(x), "m"(p)
                   : "memory", "st");
  word g = *guard & 2;
  *guard = 0;
  *product = r;
  return g != 0;
}

double vz_roundmag(double x) {
  double m = fabs(x);
  if (m >= 4503599627370496.0) return m;
  double r = floor(m);
  return m - r >= 0.5 ? r + 1.0 : r;
}

bool vz_fmfield(VZ_CONV *cb, int32_t maxw, vz_field *f, wrcode *rc) {
  if (cb->w < 1 || cb->w > maxw || cb->room < 0) {
    cb->written = 0;
    *rc = WZEWIDTH;
    return false;
  }
  f->out = (uint8_t *)cb->tgt;
  f->n = cb->w < cb->room ? cb->w : cb->room;
  f->cut = cb->w > cb->room;
  cb->written = f->n;
  return true;
}

wrcode vz_fmdigits(const vz_field &f, double x, vz_fpkind k, int32_t d, int32_t room, char *digits,
                   int32_t *nd) {
  if (k == VZ_INFINITE) return f.cut ? VZ_ENROOM : WZETOOBG;
  double v;
  if (vz_fmscale(x, d, &v)) return WZWLSRNG;
  *nd = wzfmif(vz_roundmag(v), digits);
  if (*nd > room) return f.cut ? VZ_ENROOM : WZETOOBG;
  return W_RCOK;
}
