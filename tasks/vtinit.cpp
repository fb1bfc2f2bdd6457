// Initialisation of the task manager: pools, mutexes, MAIN's merge, the idle
// and event tasks, the kernel task "qelxkern" and its REB "Kernel  ".
#include "vtlocal.h"


// Brings the task manager up in dependency order: pools first, then semaphores and mutexes, then
// MAIN's merge, and last the tasks created under it. Most failures end in fail, which substitutes
// W_ENOMEM when a call answered 0 but gave no pool. WTG_INITED is set only at the end.
static void fail(int rc, const char *text) { wynever(rc ? rc : W_ENOMEM, "vtinit", text); }

extern "C" int vtinit(void) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *main = tg->maintask;
  tg->mask = WT_MASK_NORMAL;
  if (tg->wtdebug & WTDB_ASYNC) gcb_word(GCB_WTDBG) = 1;
  if (tg->minstack < 65536) tg->minstack = 65536;
  WTREB *host = tg->hoststore;
  host->pool = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  gcb_word(GCB_REBPOOL) = qw(host->pool);
  zn_handle *h = qk_handle();
  zn_char32 sec[16];
  int n = zn_c32(sec, 16, "znsecure");
  tg->identity = h && h->ops->extension_load ? h->ops->extension_load(h, sec, n, nullptr) : nullptr;
  WMPOOL *pool = nullptr;
  int rc = wmtpcf(&pool, sizeof(WTTCB), 10, 10, (tg->wtdebug & WTDB_MMAPTCB) ? 0x100000 : 0, main);
  if (rc || !pool) fail(rc, "Cannot Allocate taskid pool");
  tg->tcbpool = pool;
  if (tg->wtdebug & WTDB_UNQREBS) {
    // Cleared before each creation, so that a null test cannot see the previous pool. This pool is
    // optional: on failure rebpool is left as it was.
    pool = nullptr;
    if (wmtpc(&pool, 0, 65536, 0x1000000, main) == 0) tg->rebpool = pool;
  }
  pool = nullptr;
  rc = wmtpc(&pool, 0, 262144, (tg->wtdebug & WTDB_MMAPSTK) ? 0x400000 : 0, main);
  if (rc || !pool) fail(rc, "Cannot Allocate stack pool");
  tg->stackpool = pool;
  pool = nullptr;
  rc = wmrpcf(&pool, 28, 30, 30, 0, host);
  if (rc || !pool) fail(rc, "Cannot Allocate wtrun pool");
  tg->rlpool = pool;
  htsiginit();
  wtsini(&tg->sem1);
  wtsini(&tg->sem2);
  htmtxcrt(&tg->mutex);
  htmtxcrt(&tg->mutex2);
  htprmtxcrt(&tg->qmutex);
  ht_init_main_task(main);
  // MAIN must be merged before vtcrtsk runs, which merges each new task under its parent's current
  // REB.
  rc = wtmerge(vt_id(main), nullptr, vt_id(main), nullptr, nullptr, 0, 0, host);
  if (rc) fail(rc, "Cannot Merge Main task");
  main->parent = nullptr;
  word idle = 0, event = 0, kernel = 0;
  rc = vtcrtsk(vt_id(main), "IDLETASK", vvtidle, 9, 16384, &idle);
  if (rc) fail(rc, "Cannot Create Idle task");
  tg->idletask = vt_tcb(idle);
  rc = vtcrtsk(vt_id(main), "EVENTTSK", vvtevnt, 0, 16384, &event);
  if (rc) fail(rc, "Cannot Create Event task");
  tg->eventtask = vt_tcb(event);
  rc = wtcreat(&kernel, "qelxkern", 8, 1, WTCR_LEADER | WTCR_SYSTEM);
  WTREB *kreb = nullptr;
  if (rc == 0) rc = wtrcrt(kernel, host, "Kernel  ", 8, WTR_ROOT, 131072, 16384, &kreb);
  // Catches a failure of either the task's creation or its REB's.
  if (rc) {
    WTREB *cur = main->curreb;
    vvypsnlgh(cur, "ERROR: Cannot Create Kernel Task ");
    vaterm(14);
  }
  tg->kerneltask = vt_tcb(kernel);
  tg->kernelreb = kreb;
  int code;
  // The kernel REB exists only now, so the three tasks that started under HOST are switched to it
  // afterwards.
  vtrcset(vt_id(main), kreb, &code);
  vtrcset(idle, kreb, &code);
  vtrcset(event, kreb, &code);
  // The result is not checked: without the pool and lock, startup continues and vtextpst answers
  // 1.
  vtextpst_export();
  tg->flags |= WTG_INITED;
  return 1;  // the monitor-server hook's answer
}
