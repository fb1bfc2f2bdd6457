// Stores a task's memory deficit.
#include "vm.h"

extern "C" wrcode wmsetdef(void *task, int32_t value) {
  int32_t *d = vm_task_deficit(vm_task_id(task));
  if (!d) return WMSBDPID;
  *d = value;
  return 0;
}
