// vvvsgcb: sets the global control block anchor.
#include "supervisor.h"

void vvvsgcb(word *gcb) { v_global_gcb_anchor = gcb; }
