// A task's memory deficit; a deficit that wrapped negative reads as the largest.
#include "vm.h"

extern "C" int32_t wmgetdef(void *task) {
  int32_t *d = vm_task_deficit(vm_task_id(task));
  if (!d) return 0;
  return *d < 0 ? 0x7FFFFFFF : *d;
}
