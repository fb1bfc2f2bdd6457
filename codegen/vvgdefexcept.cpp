// The default exception routine of a stream: it claims nothing, so the
// fault ends the task.
#include "vg.h"

__attribute__((force_align_arg_pointer)) int32_t vvgdefexcept(int32_t kind, void *save, void *jmp, void *target, int32_t id, int32_t arg) {
  (void)kind, (void)save, (void)jmp, (void)target, (void)id, (void)arg;
  return -1;
}
