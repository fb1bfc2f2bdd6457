// Initialisation of the message queues: the messaging block with its
// private pool, the list of all queues and the id and handle tables.
#include "whlocal.h"

extern "C" int whinit(void) {
  if (wh_gcb()) return 0;
  WMPOOL *pool = nullptr;
  if (wmtpc(&pool, 0, 16384, 0, vt_tgcb()->maintask) || !pool) return W_ENOMEM;
  auto *g = static_cast<WHGCB *>(pool->alloc(pool, sizeof(WHGCB), WM_ZERO));
  word *list = g ? static_cast<word *>(pool->alloc(pool, WH_QUEUES * 4, WM_ZERO)) : nullptr;
  auto *qtab = list ? static_cast<WHQUEUE **>(pool->alloc(pool, WH_SLOTS * 4, WM_ZERO)) : nullptr;
  auto *htab = qtab ? static_cast<WHHANDLE **>(pool->alloc(pool, WH_SLOTS * 4, WM_ZERO)) : nullptr;
  if (!htab) {
    // Deleting the pool gives back whatever was taken from it.
    wmpoold(pool);
    return W_ENOMEM;
  }
  g->pool = pool;
  g->queues = {list, 0, 0, WH_QUEUES};
  g->qcounter = 0x10000000u;
  g->hcounter = 0x20000000u;
  g->qmask = g->hmask = WH_SLOTS - 1;
  g->qtab = qtab;
  g->htab = htab;
  gcb_ptr<word>(GCB_EXTANCH)[EXTANCH_MSGQ] = qw(g);
  return 0;
}
