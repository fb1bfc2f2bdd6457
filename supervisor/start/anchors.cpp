// The process-wide anchors: the global control block, the executable's own
// image descriptor and the fixed-block region that holds them.
#include "supervisor.h"

word *v_global_gcb_anchor = nullptr;
void *v_global_pidb_anchor = nullptr;
VV_FIXED *vv_fixed_area = nullptr;
