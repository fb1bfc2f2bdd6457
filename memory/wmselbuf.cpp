// wmselbuf: the first page buffer of the spill member whose page no slot
// other than the given one holds.
#include "wmfile.h"

extern "C" wrcode wmselbuf(void *handle, int32_t slot, WCBC **buffer) {
  WMHD *h = wm_hd(handle);
  if (!h) return WMEBDHND;
  if (buffer) *buffer = nullptr;
  if (!buffer || !h->spill || !h->spill->member) return WMEBDBUF;
  for (WCBC *b = h->spill->member->agehead; b; b = b->agenext) {
    bool held = false;
    for (int32_t i = 0; i < h->slots && !held; i++)
      held = i + 1 != slot && h->slotidx[i] != 0 && (int32_t)h->slotidx[i] == b->page;
    if (!held) {
      *buffer = b;
      return 0;
    }
  }
  return WMEBDBUF;
}
