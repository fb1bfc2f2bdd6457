// vmo_realmemsize: the callback of option REALMEMSIZE. In this form the value is
// accepted as it is and nothing of the memory manager changes.
#include "memory.h"
#include "options.h"

extern "C" wrcode vmo_realmemsize(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
