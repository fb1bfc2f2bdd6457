// vqrterm: communications end of a run environment. Least body until
// communications access is built: nothing to release.
#include "qel.h"

extern "C" int vqrterm(void *reb) { return 0; }
