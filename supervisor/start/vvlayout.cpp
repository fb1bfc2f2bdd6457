// vvlayout: lays out the fixed blocks. The region is zeroed, then every GCB
// word whose contents the layout owns points at its block; the VAGC gets its
// eye-catcher and start values, the utilities block its five session tables.
#include "supervisor.h"
#include "memory.h"
#include "tasks.h"

static_assert(sizeof(VM_GCB) <= VV_ROOM_VMGCB * 4, "VM_GCB outgrows its room");
static_assert(sizeof(WTTGCB) <= VV_ROOM_TGCB * 4, "the TGCB outgrows its room");

void vvlayout(VV_FIXED *a) {
  memset(a, 0, sizeof *a);
  word *g = a->gcb;
  g[GCB_VECTORS] = qw(a->vectors);
  g[GCB_UPCASE] = qw(a->session[2]);
  g[GCB_LOWCASE] = qw(a->session[3]);
  g[GCB_CLASS] = qw(a->session[4]);
  g[GCB_PRINTV] = qw(a->printv);
  g[GCB_EXTANCH] = qw(a->extanch);
  g[GCB_POW10] = qw(vvzpow10);
  g[GCB_VCGCB] = qw(a->vcgcb);
  g[GCB_VIGCB] = qw(a->vigcb);
  g[GCB_VMGCB] = qw(a->vmgcb);
  g[GCB_TGCB] = qw(a->tgcb);
  g[GCB_DISPLAY] = qw(a->display);
  g[GCB_VXGCB] = qw(a->vxgcb);
  g[GCB_VZGCB] = qw(a->vzgcb);
  g[GCB_YRGCB] = qw(a->yrgcb);
  g[GCB_TXGCB] = qw(a->txgcb);
  g[GCB_VAGC] = qw(a->vagc);
  g[GCB_TRLETTERS] = qw(a->trletters);
  g[GCB_CGCB] = qw(a->cgcb);
  g[GCB_TRACE] = qw(a->trace);
  g[GCB_HXGCB] = qw(a->hxgcb);
  g[GCB_HCGCB] = qw(a->hcgcb);
  g[GCB_PIDB] = qw(a->pidb);
  g[GCB_MODOWNER] = qw(a->modowner);
  g[GCB_MODNAME] = qw(a->modname);
  g[GCB_DEMAND] = qw(a->demand);
  g[GCB_UNUSED54] = qw(a->blk54);
  g[GCB_UNUSED76] = qw(a->blk76);
  // The utilities block points at the five session tables.
  for (int i = 0; i < VV_SESSION_TABLES; i++) a->vzgcb[VZ_TABLE_PTRS + i] = qw(a->session[i]);
  // The task manager's block points at the static storage of MAIN's task
  // block, its work area and the run environment "HOST".
  WTTGCB *tg = (WTTGCB *)a->tgcb;
  tg->mainstore = reinterpret_cast<WTTCB *>(a->main_tcb);
  tg->workarea = a->main_work;
  tg->hoststore = reinterpret_cast<WTREB *>(a->host_reb);
  // VAGC: eye-catcher, the main image name blank until vainit sets it,
  // run-time trace lines queued from the start.
  VAGC *vagc = (VAGC *)a->vagc;
  qel_eye_set(vagc->eye, "VAGC", 4);
  memset(vagc->mainimg, ' ', 8);
  vagc->rtstate = VAGC11_QUEUED;
}
