// Gives a task its code, stack, pools and per-subsystem state, and makes it
// ready. Without a run environment the merge waits for vtrcset.
#include <stdlib.h>
#include "vtlocal.h"
#include "extio.h"
#include "datalib.h"


// The rest of the merge, once the task has a run environment: statistics,
// image entry, stack, pools, per-subsystem state, vehicle and READY.
static int finish(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  WTREB *reb = t->curreb;
  t->usage.statmode = (word)ht_stimer_value(reb);
  if (t->usage.statmode == 2) t->usage.countersmode = 1;
  word info[10] = {0};
  word cntlc = 0;
  if (t->image) {
    int rc = wiinfo(t->image, info);
    if (rc < 0) return rc;
    word entry = 0;  // the image manager gives the entry as a word
    rc = viidb2g(t->image, &entry);
    if (rc < 0) return rc;
    t->entry = reinterpret_cast<wt_entry_fn>(uintptr_t(entry));
    cntlc = vigcntlc(t->image);
  }
  if (const char *e = getenv("QEL_CNTLCWAIT")) {
    char buf[9];
    strncpy(buf, e, 8);
    buf[8] = 0;
    cntlc = (word)strtoul(buf, nullptr, 10);
  }
  t->cntlcwait = cntlc ? cntlc : 15;
  t->usage.stackmargin = tg->stackmargin;
  int rc = htgtstk(t, info);
  if (rc) return rc;
  if (!t->heappool) {
    WMPOOL *pool = nullptr;
    rc = wmtpc(&pool, 1024, 4096, 0, t);
    if (rc) return rc;
    t->heappool = pool;
  }
  if (t->usage.statmode) vtustart(t);  // the task's first step starts here
  if (t != t->parent && vtinhsig_inherit_signals(t, t->parent) != 0) return W_ENOMEM;
  ht_init_host_tcb(t);
  memset(t->modbytes, 1, QEL_MODULES);
  vmtinit(t);
  vxtinit(vt_id(t));
  vctinit();
  wrtinit(t);
  int code = 0;
  t->mrstack = wmscrt(t, 0, 4096, &code);
  if (t->state == WT_NOT_INIT) ht_final_init(t);
  if (t->state != WT_RUNNING) {
    vt_lock();
    vvtinsq(t);
    vt_unlock();
  }
  return 0;
}

int vtmerge_finish_rc(WTTCB *t) { return finish(t); }

extern "C" int wtmerge(word task, void *image, word unused, WTECB *start, WTECB *end, word arg1,
                       word arg2, WTREB *reb) {
  WTTCB *t = vt_tcb(task);
  if (!t) return WTENOTSK;
  t->startecb = start;
  t->endecb = end;
  t->arg1 = arg1;
  t->arg2 = arg2;
  WTTCB *p = t->parent;
  if (p && p != t) {
    t->exit1 = p->exit1;
    t->exit2 = p->exit2;
  }
  t->image = static_cast<IDB *>(image);  // a use of the image, given untyped by images
  t->curreb = reb;
  if (!reb) {
    t->deferred |= WTD_MERGE;
    return 0;
  }
  return finish(t);
}
