// The pool a service taken from outside works on: WMHEAP stands for the
// running environment's pool (GCB word 5); nullptr for a null, deleted or
// unresolvable pool (the services answer WMSBDPID).
#pragma once
#include "vm.h"

static inline WMPOOL *vm_service_pool(WMPOOL *pool) {
  if (pool && pool == gcb_ptr<WMPOOL>(GCB_HEAP)) pool = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  return vm_live_pool(pool);
}
