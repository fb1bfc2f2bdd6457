// Task blocks: taken zeroed from the TCB pool (MAIN's static block while the
// pool does not exist yet) and given back by the zombie release. A pooled
// block is in the registry of live blocks (vt_tcb) from taking to giving back.
#include <pthread.h>
#include "vtlocal.h"

static void lay(WTTCB *t) {
  t->lcbtab = t->lcb;
  t->lcb[WT_LCB_POOLS] = qw(t->poollist);
  t->modtab = t->modbytes;
  t->fullname = t->namebuf;
}

extern "C" WTTCB *vvtgtcb(int namelen) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t;
  if (!tg->tcbpool) {
    if (!tg->mainstore || tg->mainstore->self) return nullptr;
    t = tg->mainstore;
    memset(t, 0, sizeof *t);
  } else {
    t = (WTTCB *)vmalloc_handler(tg->tcbpool, sizeof(WTTCB), WM_ZERO);
    if (!t) return nullptr;
    memset(t, 0, sizeof *t);
    if (!vt_tcb_register(t)) {
      vmfree_handler(tg->tcbpool, t, sizeof(WTTCB), 0);
      return nullptr;
    }
  }
  lay(t);
  if (namelen >= WT_FULLNAME_INLINE) {
    WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    char *n = sys ? (char *)vmalloc_handler(sys, (uint32_t)namelen + 1, WM_ZERO) : nullptr;
    if (!n) {
      vvtftcb(t);
      return nullptr;
    }
    t->fullname = n;
  }
  return t;
}

extern "C" void vvtftcb(WTTCB *t) {
  WTTGCB *tg = vt_tgcb();
  if (t->fullname && t->fullname != t->namebuf) {
    WMPOOL *sys = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    if (sys) vmfree_handler(sys, t->fullname, t->fulllen + 1, 0);
  }
  t->fullname = 0;
  if (t == tg->mainstore) return;
  if (t->cond && vt_threadmode()) pthread_cond_destroy(t->cond);
  t->self = 0;
  vt_tcb_unregister(t);
  vmfree_handler(tg->tcbpool, t, sizeof(WTTCB), 0);
}
