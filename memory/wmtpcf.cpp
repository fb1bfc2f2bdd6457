// A task-owned pool of fixed elements.
#include "vm.h"

extern "C" wrcode wmtpcf(WMPOOL **pool, uint32_t elsize, uint32_t initial, uint32_t next,
                         uint32_t flags, void *task) {
  return vm_make_fixed(pool, elsize, initial, next, flags, vm_task_id(task), nullptr);
}
