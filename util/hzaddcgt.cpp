// hzaddcgt: the block takes the child's pid and goes to the head of
// asyncNotifies.
#include "hzlocal.h"

extern "C" wrcode hzaddcgt(HZ_CGATE *block, int32_t *pid) {
  if (!block) return 0;
  HZ_STATE *st = hz_state();
  block->pid = pid ? *pid : 0;
  block->next = st->asyncNotifies;
  st->asyncNotifies = block;
  return 0;
}
