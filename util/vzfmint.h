// The integer binary formats: the rounded magnitude of a value that is not
// below zero, as an unsigned integer of n bytes.
#pragma once
#include "vzfmt.h"

enum vz_pibres { VZ_PIB_OK = 0, VZ_PIB_OVERFLOW = 1 };
// Rounds m (at least 0) half away from zero into *v; overflow when the
// result needs 8n bits or more.
vz_pibres vz_pibvalue(double m, int32_t n, uint64_t *v);
// The low n bytes of v, least significant first.
static inline void vz_putle(uint8_t *out, int32_t n, uint64_t v) {
  for (int32_t i = 0; i < n; ++i) out[i] = (uint8_t)(v >> (8 * i));
}
