// Hooks that have nothing to do on this host. vt_host_req (host requests)
// and vtfhful (the file-handle-full check) answer 0, vvtbrks (break
// support) answers 1; the others do nothing.
#include "tasks.h"

extern "C" int vt_host_req(void) { return 0; }
extern "C" int vtfhful(void) { return 0; }
extern "C" int vvtbrks(void) { return 1; }
extern "C" void vvtidummy(void) {}
extern "C" void ht_setup_childsupport(void) {}
extern "C" void htresint_reset_interrupt(void) {}
