// vvmthief: maps length bytes for the control-block caches after reclaiming:
// a flush, then the reclaim hooks of images, message queues, the message
// library and return codes, then the out-of-resources dialogue whose retry
// flushes and maps again.
#include "vm.h"
#include "supervisor.h"

namespace {
struct thief_arg {
  uint32_t length, *flags;
  void *got;
};

uint32_t flush_and_map(void *arg) {
  thief_arg *t = (thief_arg *)arg;
  vmflush(0);
  t->got = hmgmem(t->length, t->flags);
  return t->got != nullptr;
}
}  // namespace

extern "C" void *vvmthief(uint32_t length, uint32_t *flags) {
  if (!vartuse()) return nullptr;
  uint32_t dummy = 0;
  thief_arg t{length, flags ? flags : &dummy, nullptr};
  if (vmflush(0) == W_RCOK && (t.got = hmgmem(length, t.flags)) != nullptr) return t.got;
  if (varthst(VA_RKMEMORY, VM_RECLAIM_MASK) && flush_and_map(&t)) return t.got;
  if (vartcor(VA_RKMEMORY, flush_and_map, &t)) return t.got;
  return nullptr;
}
