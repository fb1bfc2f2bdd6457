// Deletes every pool of a run environment.
#include "vm.h"

extern "C" void vmrterm(void *reb) {
  WMPLIST *l = vm_reb_plist(reb);
  if (!l) return;
  for (WMPOOL *p = qp<WMPOOL>(l->first), *nx; p; p = nx) {
    nx = qp<WMPOOL>(p->onext);
    wmpoold(p);
  }
}
