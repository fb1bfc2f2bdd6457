// Formats: what the conversion-block formats share. Values are read by their
// bits before any arithmetic, because missing values are NaNs and the
// floating-point traps are unmasked.
#pragma once
#include "util.h"

enum vz_fpkind { VZ_NUMBER = 0, VZ_MISSING = 1, VZ_INFINITE = 2 };

// A finite number, a missing value (the two high-order bytes 0xFF with a
// code byte other than 0) or any other NaN (formats treat it as missing), or
// an infinity.
static inline vz_fpkind vz_kind(double x) {
  uint64_t b = vz_bits(x);
  if (((b >> 52) & 0x7FF) != 0x7FF) return VZ_NUMBER;
  return (b & 0xFFFFFFFFFFFFFull) ? VZ_MISSING : VZ_INFINITE;
}
static inline bool vz_negative(double x) { return (vz_bits(x) >> 63) != 0; }
inline constexpr wrcode VZ_ENROOM = wrcode(WZENROOM);  // w is larger than the room
inline constexpr uint64_t VZ_MISSING_DOT = 0xFFFFFE0000000000ull;  // the ordinary missing value

// x times 10^d with the overflow guard of GCB word 16 armed. True when the
// product overflowed or d is above 308; the product is then not valid. A
// negative d divides by 10^-d.
bool vz_fmscale(double x, int32_t d, double *product);

// |x| rounded half away from zero; values of 2^52 and more are integers already.
double vz_roundmag(double x);

// The length the format writes and the room result: n = min(w, room).
struct vz_field { uint8_t *out; int32_t n; bool cut; };

// The decimal digits of the rounded magnitude of x * 10^d (x not missing,
// of kind k), for the decimal formats: W_RCOK with *nd digits in digits
// (room for 320) when they are at most room. Otherwise the caller writes
// its overflow form and answers the code given: WZWLSRNG when the scaling
// overflowed, else VZ_ENROOM when the field was cut to the target's room,
// WZETOOBG when it was not.
wrcode vz_fmdigits(const vz_field &f, double x, vz_fpkind k, int32_t d, int32_t room, char *digits,
                   int32_t *nd);
// Checks the block and the width (1 to maxw), stores the length written.
// False when the width is outside the range; the code is then in *rc.
bool vz_fmfield(VZ_CONV *cb, int32_t maxw, vz_field *f, wrcode *rc);
