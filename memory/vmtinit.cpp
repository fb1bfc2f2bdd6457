// Marks the pool list of a task being merged.
#include "vm.h"

extern "C" wrcode vmtinit(void *task) {
  WMPLIST *l = vm_task_plist(vm_task_id(task));
  if (l) l->mark = WMPL_TASKMARK;
  return 0;
}
