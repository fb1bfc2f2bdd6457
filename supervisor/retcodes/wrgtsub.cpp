// wrgtsub: insert number k of an entry (null: the running task's current entry).
#include "wrint.h"

extern "C" wrcode wrgtsub(const WR_ENTINFO *entry, int32_t k, const void **addr, int32_t *len) {
  *addr = nullptr;
  *len = 0;
  if (!entry) {
    WR_TASK *st = wr_state(wr_self());
    if (!st) return WR_NOENTRY;
    entry = &st->current->info;
  }
  if (!entry->insblk || k < 0) return WR_NOENTRY;
  const uint8_t *p = entry->insblk;
  const uint8_t *end = p + entry->inslen;
  while (end - p >= 8) {
    uint32_t l, num;
    memcpy(&l, p, 4);
    memcpy(&num, p + 4, 4);
    uint32_t padded = (l + 3) / 4 * 4;
    if ((uint32_t)(end - p - 8) < padded) break;  // not a whole insert: the block is damaged
    if (num == (uint32_t)k) {
      *addr = p + 8;
      *len = (int32_t)l;
      return 0;
    }
    p += 8 + padded;
  }
  return WR_NOENTRY;
}
