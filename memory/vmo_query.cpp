// vmo_query: the callback of option MAXMEMQUERY, the most that wmpools
// reports: its low word is kept.
#include "vm.h"
#include "options.h"

extern "C" wrcode vmo_query(WYR_CALLBACK *cb) {
  if (VM_GCB *g = vm_gcb()) g->maxquery = cb->value;
  return 0;
}
