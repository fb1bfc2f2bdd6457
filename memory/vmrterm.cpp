// Deletes every pool of a run environment.
#include "vm.h"

extern "C" void vmrterm(void *reb) {
  WMPLIST *l = vm_reb_plist(reb);
  if (!l) return;
  for (WMPOOL *p = l->first, *nx; p; p = nx) {
    nx = p->onext;
    wmpoold(p);
  }
}
