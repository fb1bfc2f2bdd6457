// A pool owned by a run environment.
#include "vm.h"

extern "C" wrcode wmrpc(WMPOOL **pool, uint32_t isa, uint32_t osa, uint32_t flags, void *reb) {
  if (!reb) return WMSBDPID;
  return vm_make_owned(pool, isa, osa, flags, 0, vm_reb_task(reb), reb);
}
