// External posts: threads that are not tasks never post an ECB themselves.
// They push {next, ECB, code} on a queue guarded by the kernel library's
// "external export lock" and wake the event task, which posts for them.
#include "vtlocal.h"

// Posts pass through the TGCB's xqueue: vtextpst pushes at its head and vt_get_next_external_post
// pops from the same end, so the newest comes out first. Both hold xlock only around the list
// itself. Nodes belong to xpool and are freed by the getter once ECB and code are copied out.
// Until vtextpst_export has run, a post answers 1 and a fetch answers 0.
struct WTXNODE { WTXNODE *next; WTECB *ecb; int code; };

extern "C" int vtextpst(WTXPOST *rec, WTECB *e, int code) {
  (void)rec;
  WTTGCB *tg = vt_tgcb();
  zn_pool *pool = tg->xpool;
  zn_lock *lock = tg->xlock;
  if (!e || !pool || !lock) return 1;
  WTXNODE *n = (WTXNODE *)pool->alloc(pool, sizeof(WTXNODE), 0);
  if (!n) return 1;
  n->ecb = e;
  n->code = code;
  int rc = lock->obtain(lock, 0, 1);
  if (rc != 0) {
    // The node was never linked, so it goes back to the pool here.
    pool->free(pool, n);
    return rc;
  }
  n->next = tg->xqueue;
  tg->xqueue = n;
  vt_wakeup_event_task();
  return lock->release(lock);
}

extern "C" int vt_get_next_external_post(WTECB **e, int *code) {
  WTTGCB *tg = vt_tgcb();
  zn_pool *pool = tg->xpool;
  zn_lock *lock = tg->xlock;
  if (!pool || !lock || lock->obtain(lock, 0, 1) != 0) return 0;
  WTXNODE *n = tg->xqueue;
  if (n) tg->xqueue = n->next;
  lock->release(lock);
  if (!n) return 0;
  *e = n->ecb;
  *code = n->code;
  pool->free(pool, n);
  return 1;
}

extern "C" int vt_look_for_external_posts(void) {
  WTTGCB *tg = vt_tgcb();
  // A look without the lock: the post only prompts the event task. vtAttentionNotify's 3 includes
  // bit 1, so it passes this test too.
  if (__atomic_load_n(&tg->xqueue, __ATOMIC_SEQ_CST) ||
      (__atomic_load_n(&tg->notify, __ATOMIC_SEQ_CST) & 1))
    wtgpost(&tg->evecb, 0);
  return 0;
}

extern "C" int vt_wakeup_event_task(void) {
  znAtomicOr(&vt_tgcb()->notify, 1);
  htwidle();
  return 0;
}

extern "C" void vtAttentionNotify(void) {
  znAtomicOr(&vt_tgcb()->notify, 3);
  htwidle();
}

extern "C" int vtextpst_export(void) {
  WTTGCB *tg = vt_tgcb();
  zn_handle *h = qk_handle();
  if (!h) return 1;
  zn_pool_request req = {0, 0, 0};
  zn_pool *pool = h->ops->pool_create(h, &req, nullptr, "external export pool");
  if (!pool) return 1;
  zn_lock *lock = h->ops->lock_create(h, nullptr, "external export lock");
  if (!lock) {
    pool->head.destroy(pool);
    return 1;
  }
  // Published only once both exist.
  tg->xpool = pool;
  tg->xlock = lock;
  qkSetAttentionNotify(vtAttentionNotify);
  return 0;
}
