// Start-up of the code generator: installs the image of module 346, fills
// the run-time entries of its block once and lets CODEGEN choose module 29.
#include "vg.h"
#include "supervisor.h"

// The process-wide extend-memory switch: set when the generator's debugging
// flags ask for mapped memory (MMAP) before its start.
word hm_extend_memory;

extern "C" int vginit(void) {
  CGCB *cg = gcb_ptr<CGCB>(GCB_CGCB);
  if (cg && (cg->flags & CG_MMAP)) hm_extend_memory = 1;
  int rc = wiinstl(346, "QELWGP  ", 2);
  if (cg && cg->entries[0] == 0) {
    cg->entries[0] = qw(vgexec);
    cg->entries[1] = qw(hggoto);
    cg->entries[2] = qw(hglink);
    cg->entries[3] = qw(vgstmt);
    cg->entries[4] = qw(hgstop);
    cg->extra = 256;
    cg->w10 = 0;
    cg->flags |= CG_INIT;
    vgopt_codegen(nullptr);
  }
  return rc;
}
