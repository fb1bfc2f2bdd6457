// hiopt_purge: notify callback of PURGE. This system keeps no trace or setting of its own
// for the option, so the value is accepted as it is (answers 0).
#include "supervisor.h"
#include "options.h"

extern "C" wrcode hiopt_purge(WYR_CALLBACK *cb) {
  (void)cb;
  return 0;
}
