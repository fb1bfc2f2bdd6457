// vx_bom_for: the byte-order mark of an encoding; encoding 19 has one only
// in a double-byte session. Any other encoding has none: WXEIOERR.
#include "vxint.h"

extern "C" int vx_bom_for(int32_t encoding, bool dbcs, uint8_t *bytes, int32_t *len) {
  static const struct {
    int32_t enc;
    uint8_t b[4];
    int32_t n;
  } rows[] = {
      {19, {0xFF, 0xFE}, 2},       {20, {0xEF, 0xBB, 0xBF}, 3},       {24, {0xFE, 0xFF}, 2},
      {25, {0xFF, 0xFE}, 2},       {26, {0x00, 0x00, 0xFE, 0xFF}, 4}, {27, {0xFF, 0xFE, 0x00, 0x00}, 4},
  };
  if (encoding == 19 && !dbcs) return (int)WXEIOERR;
  for (const auto &r : rows)
    if (r.enc == encoding) {
      memcpy(bytes, r.b, 4);
      *len = r.n;
      return 0;
    }
  return (int)WXEIOERR;
}
