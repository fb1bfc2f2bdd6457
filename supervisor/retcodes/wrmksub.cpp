// wrmksub: sets the message inserts of the running task's current entry, the
// entry that the next recorded code takes over.
#include <stdarg.h>
#include "wrint.h"

extern "C" wrcode wrmksub(int n, ...) {
  WR_TASK *st = wr_state(wr_self());
  WR_GCB *g = wr_gcb();
  if (!st || !g || st->hold == 1) return 0;
  WR_ENTRY *cur = st->current;
  if (n <= 0) {  // no inserts at all: the current entry has none
    wr_relins(cur);
    return 0;
  }

  // The data part: for each insert {length, number, data padded to 4 bytes}.
  uint64_t total = 0;
  va_list ap, again;
  va_start(ap, n);
  va_copy(again, ap);
  // An insert may be taken from the current entry's own block (a caller
  // rearranging the inserts it read with wrgtsub): that block is then
  // neither overwritten nor freed before the new one is filled.
  const uint8_t *old = cur->info.insblk;
  bool inside = false;
  for (int k = 0; k < n; k++) {
    const uint8_t *addr = va_arg(ap, const uint8_t *);
    uint32_t len = va_arg(ap, uint32_t);
    if (old && addr && addr < old + cur->blksize && addr + len > old) inside = true;
    total += 8 + ((uint64_t)len + 3) / 4 * 4;
  }
  va_end(ap);
  if (total + 4 > 0x7fffffffu) {
    va_end(again);
    return W_ENOMEM;
  }
  uint32_t need = (uint32_t)total + 4;

  uint8_t *blk;
  uint32_t size = need;
  bool fresh = true;
  if (old && !inside && *cur->count < 2 && cur->blksize >= need) {
    blk = cur->info.insblk;  // held by this entry alone and large enough
    size = cur->blksize;
    fresh = false;
  } else {
    blk = (uint8_t *)vmalloc_handler(g->pool, need, WM_ZERO);
    if ((uintptr_t)blk <= 1) {
      va_end(again);
      wr_relins(cur);
      return W_ENOMEM;
    }
  }

  uint8_t *p = blk;
  for (uint32_t k = 0; k < (uint32_t)n; k++) {
    const uint8_t *addr = va_arg(again, const uint8_t *);
    uint32_t len = va_arg(again, uint32_t), padded = (len + 3) / 4 * 4;
    memcpy(p, &len, 4);
    memcpy(p + 4, &k, 4);
    if (addr) memcpy(p + 8, addr, len);
    else memset(p + 8, 0, len);
    memset(p + 8 + len, 0, padded - len);
    p += 8 + padded;
  }
  va_end(again);
  if (fresh) wr_relins(cur);  // the old block, once the new one is filled
  word *count = (word *)p;
  *count = 1;
  cur->blksize = size;
  cur->count = count;
  cur->info.inslen = (word)total;
  cur->info.insblk = blk;
  return 0;
}
