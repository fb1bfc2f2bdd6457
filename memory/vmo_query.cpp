// vmo_query: the callback of option MAXMEMQUERY. In this form the value is
// accepted as it is and nothing of the memory manager changes.
#include "memory.h"
#include "options.h"

extern "C" wrcode vmo_query(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
