// Deletes a run environment and its descendants: children first (newest
// first), then the clean-up routines of dynamic keys, the exit routine, the
// clean-ups of fixed keys, and every subsystem's end for the environment.
#include "vtlocal.h"
#include "extio.h"
#include "datalib.h"

static void run_cleanups(WTREB *r, WTRCLN **head, word *count, WMPOOL *recpool) {
  while (*head) {
    WTRCLN *c = *head;
    *head = c->next;
    (*count)--;
    word key = c->key;
    wtr_cleanup_fn routine = c->routine;
    if (recpool) vmfree_handler(recpool, c, sizeof *c, 0);
    if (routine) routine(r, key);
  }
}

// True when the block lies in a puddle of a pool of the environment's own pool list.
static bool in_reb_pools(WTREB *r, const void *block) {
  uintptr_t addr = (uintptr_t)block;
  word s = r->slots0[WTK_POOLS];
  WMPLIST *l = s ? qp<WMPLIST>(s) : reinterpret_cast<WMPLIST *>(r->poolchain);
  for (WMPOOL *p = l->first; p; p = p->onext)
    for (VMPUDL *u = p->puds.first; u; u = u->next)
      if (addr - (uintptr_t)u->addr < u->length) return true;
  return false;
}

// Releases every hold of a task semaphore that lies in the environment's
// pools, before the pools are deleted: a hold kept to the end of its task
// would otherwise be freed (and its semaphore written) after its storage is
// gone. The next holder, if any, sees the status of a deleted holder.
static void free_semaphores_in_pools(WTREB *r) {
  for (;;) {
    WTSHR *found = nullptr;
    for (WTSHR *h = gcb_ptr<WTSHR>(GCB_SEMUSED); h && !found; h = h->alllink)
      if (h->count && h->sem && in_reb_pools(r, h->sem)) found = h;
    if (!found) return;
    WTSEM *s = found->sem;
    if (s->magic == WTSEM_MAGIC) s->status = WTSEMDEL;
    if (vvtsfr_holder(s, found->holder) != 0) found->count = 0;
  }
}

extern "C" void wtrdel(WTREB *r) {
  if (!r) return;
  WTTGCB *tg = vt_tgcb();
  while (r->child) wtrdel(r->child);
  WMPOOL *parentpool = (r->flags & WTR_SHARE) ? r->pool : nullptr;
  run_cleanups(r, &r->hiclean, &r->hicount, parentpool);
  if (wtr_exit_fn x = r->exitrtn) {
    r->exitrtn = nullptr;
    x(r);
  }
  run_cleanups(r, &r->loclean, &r->locount, parentpool);
  vqrterm(r);
  bool kernel = r == tg->kernelreb;
  if (!kernel) {
    vxrterm(r);
    virterm(r);
    vcrterm(r);
    wrrterm(r);
    free_semaphores_in_pools(r);
    vmrterm(r);
  }
  // Tasks whose current environment this is move to its parent, so that no
  // task keeps a deleted environment (and its pool) as current.
  WTREB *up = r->parent;
  WTTCB *main = tg->maintask;
  for (WTTCB *t = main; t;) {
    if (t->curreb == r) {
      int code;
      vtrcset(vt_id(t), up, &code);
    }
    t = t->ringnext;
    if (t == main) break;
  }
  r->identity = 0;
  if (up) {
    WTREB **pp = &up->child;
    while (*pp && *pp != r) pp = &(*pp)->sibling;
    if (*pp) *pp = r->sibling;
  }
  WTTCB *owner = r->owner;
  if (owner) {
    if (r->prev) r->prev->next = r->next;
    else if (owner->firstreb == r) owner->firstreb = r->next;
    if (r->next) r->next->prev = r->prev;
  }
  r->next = r->prev = 0;
  if (kernel) return;
  if (r->flags & WTR_INPARENT) return;  // static storage
  uint32_t size = sizeof(WTREB) + (r->fulllen > 8 ? r->fulllen - 8 : 0);
  WMPOOL *to = tg->rebpool ? tg->rebpool : (up ? up->pool : nullptr);
  if (!to) to = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
  if (to) vmfree_handler(to, r, size, 0);
}
