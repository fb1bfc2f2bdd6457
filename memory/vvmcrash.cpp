// The memory crash dump: the check frequency is cleared, so that no check
// runs on the way down, and the crash road is taken. The dump of the pool
// itself is left out; the crash road writes the task's traceback.
#include "vm.h"
#include "supervisor.h"

extern "C" void vvmcrash(WMPOOL *) {
  vm_g()->freq = 0;
  vacrash();
}
