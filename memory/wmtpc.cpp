// A task-owned pool.
#include "vm.h"

// Turns task into an id and returns vm_make_owned's code unchanged.
extern "C" wrcode wmtpc(WMPOOL **pool, uint32_t isa, uint32_t osa, uint32_t flags, void *task) {
  return vm_make_owned(pool, isa, osa, flags, 0, vm_task_id(task), nullptr);
}
