// A pool of fixed elements owned by a run environment.
#include "vm.h"

extern "C" wrcode wmrpcf(WMPOOL **pool, uint32_t elsize, uint32_t initial, uint32_t next,
                         uint32_t flags, void *reb) {
  if (!reb) return WMSBDPID;
  return vm_make_fixed(pool, elsize, initial, next, flags, vm_reb_task(reb), reb);
}
