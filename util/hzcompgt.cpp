// hzcompgt: a completion-gate block from MAIN's pool, its ECB cleared, made
// by the running task.
#include "hzlocal.h"

extern "C" wrcode hzcompgt(WTECB **gate, HZ_CGATE **block) {
  if (gate) *gate = nullptr;
  if (block) *block = nullptr;
  WMPOOL *pool = hz_main_pool();
  HZ_CGATE *b = pool ? (HZ_CGATE *)vmalloc_handler(pool, sizeof(HZ_CGATE), 0) : nullptr;
  if (!b) return W_ENOMEM;
  memset(b, 0, sizeof *b);
  b->seq = hz_seq();
  if (gate) *gate = &b->ecb;
  if (block) *block = b;
  return 0;
}
