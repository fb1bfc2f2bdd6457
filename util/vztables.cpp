// The default session tables of ISO 8859-1 ("lat1") and uptab, the ASCII
// upper-casing of a multi-byte session. Each table is computed at compile
// time from its ranges.
#include "util.h"

namespace {

struct table256 { uint8_t b[256]; };

constexpr table256 make_identity() {
  table256 t{};
  for (int i = 0; i < 256; i++) t.b[i] = (uint8_t)i;
  return t;
}

// a-z to A-Z and 0xE0-0xFE to 0xC0-0xDE except 0xF7; 0xDF, 0xF7 and 0xFF stay.
constexpr table256 make_upshift() {
  table256 t = make_identity();
  for (int c = 'a'; c <= 'z'; c++) t.b[c] = (uint8_t)(c - 0x20);
  for (int c = 0xE0; c <= 0xFE; c++)
    if (c != 0xF7) t.b[c] = (uint8_t)(c - 0x20);
  return t;
}

// The inverse: A-Z and 0xC0-0xDE except 0xD7 map up by 0x20.
constexpr table256 make_downshift() {
  table256 t = make_identity();
  for (int c = 'A'; c <= 'Z'; c++) t.b[c] = (uint8_t)(c + 0x20);
  for (int c = 0xC0; c <= 0xDE; c++)
    if (c != 0xD7) t.b[c] = (uint8_t)(c + 0x20);
  return t;
}

constexpr void set_range(table256 &t, int lo, int hi, uint8_t v) {
  for (int c = lo; c <= hi; c++) t.b[c] = v;
}

constexpr table256 make_ctype() {
  table256 t{};
  set_range(t, 0x00, 0x08, VZC_CNTRL);
  set_range(t, 0x0E, 0x1F, VZC_CNTRL);
  set_range(t, 0x7F, 0x7F, VZC_CNTRL);
  set_range(t, 0x09, 0x0D, VZC_CNTRL | VZC_SPACE);
  set_range(t, 0x20, 0x20, VZC_BLANK | VZC_SPACE);
  set_range(t, 0x21, 0x2F, VZC_PUNCT);
  set_range(t, 0x3A, 0x40, VZC_PUNCT);
  set_range(t, 0x5B, 0x60, VZC_PUNCT);
  set_range(t, 0x7B, 0x7E, VZC_PUNCT);
  set_range(t, 0xA0, 0xBF, VZC_PUNCT);
  set_range(t, 0xD7, 0xD7, VZC_PUNCT);
  set_range(t, 0x30, 0x39, VZC_DIGIT | VZC_XDIGIT);
  set_range(t, 0x41, 0x46, VZC_UPPER | VZC_XDIGIT);
  set_range(t, 0x47, 0x5A, VZC_UPPER);
  set_range(t, 0xC0, 0xD6, VZC_UPPER);
  set_range(t, 0xD8, 0xDE, VZC_UPPER);
  set_range(t, 0x61, 0x66, VZC_LOWER | VZC_XDIGIT);
  set_range(t, 0x67, 0x7A, VZC_LOWER);
  set_range(t, 0xE0, 0xFF, VZC_LOWER);
  set_range(t, 0xDF, 0xDF, VZC_UPPER | VZC_LOWER);
  set_range(t, 0x80, 0x9F, 0);
  return t;
}

// 0x01-0x7F to their ASCII upper-case forms; 0x00 and 0x80-0xFF to 0.
constexpr table256 make_uptab() {
  table256 t{};
  for (int c = 1; c < 0x80; c++) t.b[c] = (uint8_t)((c >= 'a' && c <= 'z') ? c - 0x20 : c);
  return t;
}

constexpr table256 k_identity = make_identity();
constexpr table256 k_upshift = make_upshift();
constexpr table256 k_downshift = make_downshift();
constexpr table256 k_ctype = make_ctype();
constexpr table256 k_uptab = make_uptab();

static_assert(k_upshift.b[0xE9] == 0xC9 && k_upshift.b[0xF7] == 0xF7 && k_upshift.b[0xFF] == 0xFF);
static_assert(k_downshift.b[0xD7] == 0xD7 && k_downshift.b[0xC9] == 0xE9);
}  // namespace

#define VZ_DEFINE_TABLE(name, src) extern "C" const uint8_t name[256] = {VZ_EXPAND(src)};

// A brace list of the 256 bytes of a constexpr table.
#define VZ_B4(t, i) t.b[i], t.b[i + 1], t.b[i + 2], t.b[i + 3]
#define VZ_B16(t, i) VZ_B4(t, i), VZ_B4(t, i + 4), VZ_B4(t, i + 8), VZ_B4(t, i + 12)
#define VZ_B64(t, i) VZ_B16(t, i), VZ_B16(t, i + 16), VZ_B16(t, i + 32), VZ_B16(t, i + 48)
#define VZ_EXPAND(t) VZ_B64(t, 0), VZ_B64(t, 64), VZ_B64(t, 128), VZ_B64(t, 192)

VZ_DEFINE_TABLE(vz_convert_transport, k_identity)
VZ_DEFINE_TABLE(vz_restore_transport, k_identity)
VZ_DEFINE_TABLE(vz_upshift, k_upshift)
VZ_DEFINE_TABLE(vz_downshift, k_downshift)
VZ_DEFINE_TABLE(vz_u_ctype, k_ctype)
VZ_DEFINE_TABLE(uptab, k_uptab)
