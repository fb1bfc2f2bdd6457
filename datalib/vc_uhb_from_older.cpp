// vc_uhb_from_older: a header of the older layout (its magic elsewhere) moved
// into the current one in place; what the older layout does not carry, and
// the earlier-form representation, become zero. A header made on a "WIN" or
// "OS2" host has its key and password words byte-reversed.
#include "datalib.h"
#include "util.h"

namespace {
struct vc_move {
  uint16_t from, len, to;
};
constexpr vc_move vc_older[] = {
    {2, 16, 12},   {18, 24, 52},  {42, 8, 76},   {74, 8, 84},   {82, 32, 92},   {114, 32, 124},
    {146, 8, 156}, {156, 32, 164}, {188, 28, 196}, {216, 64, 224}, {280, 16, 288}, {296, 24, 304},
};
}  // namespace

extern "C" void vc_uhb_from_older(WC_UHB *header) {
  if (!header) return;
  uint8_t old[VC_UHB_LEN];
  memcpy(old, header, sizeof old);
  uint8_t *h = (uint8_t *)header;
  memset(h, 0, VC_UHB_LEN);
  for (const vc_move &m : vc_older) memcpy(h + m.to, old + m.from, m.len);
  if (memcmp(header->hostname, "WIN", 3) == 0 || memcmp(header->hostname, "OS2", 3) == 0)
    for (int w = 0; w < 4; w++) vzbytrv((char *)header->pwkey + 4 * w, 4);
}
