// Internal helpers of the informats: the x87 precision of one operation,
// the decimal digit accumulator, the scaling of an integer by a power of
// ten and the special-missing list.
#pragma once
#include "util.h"
#include "supervisor.h"


// The x87 control word; only its precision field (bits 8 and 9) is changed,
// the exception masks stay as the system set them.
static inline uint16_t vz_fpu_cw() {
  uint16_t cw;
  __asm__ __volatile__("fnstcw %0" : "=m"(cw) : : "memory");
  return cw;
}
static inline void vz_fpu_setcw(uint16_t cw) { __asm__ __volatile__("fldcw %0" : : "m"(cw) : "memory"); }
inline constexpr uint16_t VZ_PC_MASK = 0x0300, VZ_PC53 = 0x0200, VZ_PC64 = 0x0300;

// The smallest magnitude that rounds to infinity as a double: 2^1024 - 2^970.
inline constexpr long double VZ_DBL_OVER = 0x1.fffffffffffffp+1023L + 0x1p+970L;

// 10^0 to 10^9 as 32-bit integers, for joining digit groups.
inline constexpr uint32_t vz_pow10u[10] = {1,      10,      100,      1000,      10000,
                                           100000, 1000000, 10000000, 100000000, 1000000000};

// Significant decimal digits: the first 15 in hi, the next up to maxlo in
// lo (nlo of them); the rest are counted in dropped. Leading zeros are
// passed over.
struct vz_digits {
  uint64_t hi, lo;
  int32_t n, nlo, dropped, maxlo;
};
static inline void vz_digits_init(vz_digits *a, int32_t maxlo) {
  a->hi = a->lo = 0;
  a->n = a->nlo = a->dropped = 0;
  a->maxlo = maxlo;
}
// Adds one digit; answers 1 when it was kept, 0 when it was a leading zero
// or dropped.
static inline int vz_digits_add(vz_digits *a, int dig) {
  if (a->n == 0 && dig == 0) return 0;
  if (a->n < 15) {
    a->hi = a->hi * 10 + (uint64_t)dig;
  } else if (a->nlo < a->maxlo) {
    a->lo = a->lo * 10 + (uint64_t)dig;
    a->nlo++;
  } else {
    a->dropped++;
    return 0;
  }
  a->n++;
  return 1;
}

// x (finite, not zero, sign included) times 10^scale into *out. pc53: one
// double-precision operation by the exact double power (correctly rounded,
// for |scale| <= 22 and an x that is a double); else 80-bit precision with
// the extended powers, for a scale below -308 in two steps, below -616 zero.
// A result too large for a double, a scale of 309 or more, or one that
// became 0 leaves *out alone and answers WZWLSRNG. The magnitude is checked
// before the value is stored, so the overflow trap never fires.
QEL_EXTERN_C wrcode vzifscl(long double x, int32_t scale, int pc53, double *out);

// A non-zero integer m below 2^53 times 10^scale (|scale| <= 22), signed,
// into *out: one double-precision multiplication or division by the exact
// double power, correctly rounded, so never out of range and never 0.
// Scale 0 is the exact conversion. The SSE2 unit does the one operation
// where the processor has it (its result is the same as the x87 unit's at
// 53-bit precision); else the x87 unit, its precision changed only when it
// is not 53 bits already.
QEL_EXTERN_C void vzif53(uint64_t m, int32_t scale, bool neg, double *out);

// A decimal value of the accumulator times 10^scale, signed, into *out:
// the fast road for at most 15 digits and |scale| <= 22, else the 80-bit
// road with hi + lo / 10^nlo. A zero integer gives 0.0.
QEL_EXTERN_C wrcode vzifdec(const vz_digits *a, int32_t scale, bool neg, double *out);

// An unsigned binary integer, signed, divided by 10^d into *out.
QEL_EXTERN_C wrcode vzifint(uint64_t m, bool neg, int32_t d, double *out);

// Zoned decimal, for ZDw.d (zonereq false) and ZDVw.d.
QEL_EXTERN_C wrcode vzifzon(VZ_CONV *cb, bool zonereq);

// The special-missing list (zero-terminated, at most 31 characters): the
// utilities block's when it exists, else the process default. Before the
// utilities have started (no eye-catcher) an empty list is the default ".".
QEL_EXTERN_C char *vzmslist(void);
QEL_EXTERN_C bool vzmsin(int c);

static inline void vz_store(double *out, uint64_t b) { memcpy(out, &b, 8); }
static inline void vz_store_missing(double *out) { vz_store(out, vz_missbits(VZ_MISS_ORDINARY)); }
// The missing value of a character through foo (the ordinary value beyond 127).
static inline uint64_t vz_foo_bits(uint8_t c) {
  return c < 128 ? vz_bits(foo[c]) : vz_missbits(VZ_MISS_ORDINARY);
}
