// Pre-initialisation of the task manager, before memory and images exist:
// MAIN in its static storage, running, with REB "HOST" sharing its pool.
#include "vtlocal.h"

static_assert(sizeof(WTTCB) <= VV_ROOM_MAIN_TCB * 4, "MAIN's task block outgrows its room");
static_assert(sizeof(WTREB) <= VV_ROOM_HOST_REB * 4, "REB HOST outgrows its room");
static_assert(sizeof(WTTGCB) <= VV_ROOM_TGCB * 4, "the TGCB outgrows its room");

extern "C" void vtinitbc(void) {
  WTTGCB *tg = vt_tgcb();
  tg->tcbpool = tg->stackpool = tg->rebpool = 0;
  tg->utiming = 1;
  if (!tg->mainstore && vv_fixed_area) {
    tg->mainstore = reinterpret_cast<WTTCB *>(vv_fixed_area->main_tcb);
    tg->workarea = vv_fixed_area->main_work;
    tg->hoststore = reinterpret_cast<WTREB *>(vv_fixed_area->host_reb);
  }
  tg->mask = WT_MASK_NORMAL;
  word id = 0;
  int rc = wtcreat(&id, "MAIN", 4, vt_id(tg->mainstore), WTCR_LEADER | WTCR_SYSTEM);
  if (rc) wynever(rc, "vtinitbc", "Cannot Create Main task");
  WTTCB *main = tg->mainstore;  // the block MAIN was given
  main->state = WT_RUNNING;
  main->sibling = 0;
  main->heappool = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  tg->maintask = tg->running = tg->previous = main;
  tg->errlevel = 3;
  tg->errflags = 0x100 | 0x200;  // message and traceback
  tg->abortmode = 0;             // RECOVER
  tg->abortflags = 0x100000;     // TRACEBACK
  tg->workstack = 0x20000;
  tg->fdextra = 0x8000;
  tg->cntlcend = 0x7fffffff;
  tg->cntlcresp[0] = 'c';
  tg->cntlcresp[1] = 't';
  tg->ttimer = 1;
  gcb_word(GCB_WTSELF) = id;
  gcb_word(GCB_TSSVEC) = qw(main->modtab);
  WTREB tmpl;
  memset(&tmpl, 0, sizeof tmpl);
  tmpl.pool = gcb_ptr<WMPOOL>(GCB_REBPOOL);
  tmpl.child = tg->hoststore;
  WTREB *host = nullptr;
  rc = tg->hoststore ? wtrcrt(id, &tmpl, "HOST", 4, WTR_SHARE | WTR_INPARENT, 0, 0, &host)
                     : W_ENOMEM;
  if (rc) wynever(rc, "vtinitbc", "Cannot Create Host reb");
  host->parent = host->parent2 = host->sibling = host->child = 0;
  int code;
  vtrcset(id, host, &code);
  tg->flags |= WTG_HOSTREB;
  tg->msgcache[0] = 2048;  // room of the text area; the cache itself comes at first use
  tg->msgcache[1] = tg->msgcache[2] = 0;
}
