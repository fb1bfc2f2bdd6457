// vvmain: the kernel thread's life. Lays out the global control block and
// the fixed blocks, zeroed, in this frame (they live until the thread ends),
// sets the anchors and the library handle, starts usage accounting, then
// runs the start-up order, the main road and the shut-down order.
#include "supervisor.h"
#include "tasks.h"

void vvmain(int argc, char **argv) {
  VV_FIXED area;
  vvlayout(&area);
  vv_fixed_area = &area;
  vvvsgp(area.gcb, area.pidb);
  area.gcb[GCB_ZNHANDLE] = qw(hagetznhandle());
  vvtuini();
  vainit(argc, argv, "QELXKERN");
  vamain();
  vaterm(0);
}
