// foo: the missing value of each 7-bit character (GCB word 9). '_' and '-'
// give the underscore value, the letters of either case their letter value,
// every other character the ordinary value.
#include "util.h"

namespace {

struct misstab { double v[128]; };

constexpr misstab make_foo() {
  misstab t{};
  for (int c = 0; c < 128; c++) {
    int code = VZ_MISS_ORDINARY;
    if (c == '_' || c == '-') code = VZ_MISS_UNDERSCORE;
    else if (c >= 'A' && c <= 'Z') code = VZ_MISS_A + (c - 'A');
    else if (c >= 'a' && c <= 'z') code = VZ_MISS_A + (c - 'a');
    t.v[c] = __builtin_bit_cast(double, vz_missbits(code));
  }
  return t;
}

constexpr misstab foo_table = make_foo();

}  // namespace

const double foo[128] = {
#define R8(i) foo_table.v[i], foo_table.v[i + 1], foo_table.v[i + 2], foo_table.v[i + 3], \
              foo_table.v[i + 4], foo_table.v[i + 5], foo_table.v[i + 6], foo_table.v[i + 7]
  R8(0), R8(8), R8(16), R8(24), R8(32), R8(40), R8(48), R8(56),
  R8(64), R8(72), R8(80), R8(88), R8(96), R8(104), R8(112), R8(120),
#undef R8
};
