// Creates a run environment: a named scope with its own pool (or its
// parent's), keyed resource slots and clean-up routines, owned by a task.
#include "vtlocal.h"

// Builds the environment in zeroed storage: a new block or, with WTR_INPARENT, the block its
// parent already holds as first child. Root, anchor and exit routine are inherited unless the
// flags make it its own root or anchor. Pool setup comes before the environment joins the task's
// list.
extern "C" int wtrcrt(word task, WTREB *parent, const char *name, int namelen, word flags,
                      word initial, word extent, WTREB **out) {
  WTTGCB *tg = vt_tgcb();
  WTTCB *t = vt_tcb(task);
  if (!t) return WTENOTSK;
  if (namelen < 0) namelen = 0;
  // wtrdel recomputes this size from fulllen to free the block, so both formulas must agree; a
  // 20-byte name adds 12.
  uint32_t size = sizeof(WTREB) + (namelen > 8 ? (uint32_t)namelen - 8 : 0);
  WTREB *r;
  WMPOOL *from = nullptr;
  if (flags & WTR_INPARENT) {
    r = parent->child;
  } else {
    from = tg->rebpool ? tg->rebpool : (parent ? parent->pool : nullptr);
    if (!from) from = gcb_ptr<WMPOOL>(GCB_SYSPOOL);
    r = from ? (WTREB *)vmalloc_handler(from, size, WM_ZERO) : nullptr;
    if (!r) return W_ENOMEM;
  }
  memset(r, 0, size);
  memcpy(r->fname, name, (size_t)namelen);
  r->fname[namelen] = 0;
  r->fullname = r->fname;
  r->fulllen = (word)namelen;
  memset(r->name, ' ', 8);
  memcpy(r->name, name, namelen < 8 ? (size_t)namelen : 8);
  r->root = (flags & WTR_ROOT) ? r : (parent ? parent->root : nullptr);
  r->anchor = (flags & (WTR_ROOT | WTR_ANCHOR)) ? r : (parent ? parent->anchor : nullptr);
  r->id = qw(r);
  r->parent = r->parent2 = parent;
  r->owner = t;
  r->arrays[0] = r->slots0;
  // Equal values make the first wtrscrt call allocate array 1, whose keys start at 65536 (1 <<
  // 16).
  r->keylimit = r->nextkey = WTR_SLOTS0;
  r->nextsize = WTR_FIRSTSIZE;
  r->flags = flags;
  r->poolchain[3] = WMPL_REBMARK;
  r->slots0[WTK_POOLS] = qw(r->poolchain);
  r->exitrtn = parent ? parent->exitrtn : 0;
  if (flags & WTR_SHARE) {
    r->pool = parent ? parent->pool : 0;
  } else {
    if (initial == 0 && extent == 0) { initial = 1024; extent = 8192; }
    if (extent == 1024) extent = 8192;
    WMPOOL *pool = nullptr;
    int rc = wmrpc(&pool, initial, extent, (flags & WTR_POOL256) ? 256 : 0, r);
    if (rc) {
      // With WTR_INPARENT from is null, so the parent's block is not freed.
      if (from) vmfree_handler(from, r, size, 0);
      return rc;
    }
    r->pool = pool;
  }
  // Linked only once it has its pool: a refused one leaves no trace.
  if (parent && !(flags & WTR_INPARENT)) {
    // Linking a WTR_INPARENT block here would make it its own sibling.
    r->sibling = parent->child;
    parent->child = r;
  }
  r->next = t->firstreb;
  if (t->firstreb) t->firstreb->prev = r;
  t->firstreb = r;
  *out = r;
  return 0;
}
