// Internals of the buffer manager and the buffer schemes.
#pragma once
#include "vcint.h"
#include "tasks.h"

static inline WTSEM *vc_bsem(WCBC *b) { return reinterpret_cast<WTSEM *>(b->sem); }
static inline WCBC *vc_bcb(const void *p) { return qel_block<WCBC>(p, "WCBC"); }
static inline WCLF *vc_handle(const void *p) { return qel_block<WCLF>(p, "WCLF"); }
static inline WCPF *vc_member(const void *p) { return qel_block<WCPF>(p, "WCPF"); }
// The handle's member block when both eye-catchers stand.
static inline WCPF *vc_handle_member(WCLF *h) { return vc_handle(h) ? vc_member(h->member) : nullptr; }
// Owner of page pools: the task manager's main task.
static inline void *vc_pool_owner() {
  WTTGCB *t = vt_tgcb();
  return t ? (void *)t->maintask : nullptr;
}
// The engine row of the member's library, null when it has none.
static inline const HC_ROW *vc_row(WCPF *pf) {
  return pf->library ? pf->library->row : nullptr;
}
// A buffer lets go of its storage: its own page buffer goes back to its
// pool, a shared one loses a reference and is freed with its record at 0.
void vc_release_storage(WCPF *pf, WCBC *b);
// Drops a shared record's reference; frees storage and record at 0.
void vc_shr_unref(VC_SHRBUF *sr);
// A buffer gives up its page: out of the tree, page 0, to the head.
void vc_drop_page(WCLF *h, WCBC *b);
// Blocks made for a member: the eye-catcher, page 0, an initialised semaphore.
WCBC *vc_new_bcb(WMPOOL *pool, char *data, word flags);
void vc_free_bcb(WCBC *b);

// The page tree and the age list for callers that checked the handle's,
// member's and buffer's eye-catchers on entry: the work of wcbadd, wcbdel,
// vc_find_bcb and the age operations without the checks. Hidden, so that
// the miss path calls them directly rather than through the linkage table.
#define VC_HIDDEN __attribute__((visibility("hidden")))
VC_HIDDEN int vc_tree_add(WCPF *pf, WCBC *b);
VC_HIDDEN int vc_tree_del(WCPF *pf, WCBC *b);
static inline WCBC *vc_tree_find(WCPF *pf, int32_t page) {
  WCBC *n = pf->root;
  while (n && n->page != page) n = page < n->page ? n->left : n->right;
  return n;
}
// b is not null (the exported age operations check it).
VC_HIDDEN void vc_age_unlink(WCPF *pf, WCBC *b);
VC_HIDDEN void vc_age_new(WCPF *pf, WCBC *b);
VC_HIDDEN void vc_age_rand(WCPF *pf, WCBC *b);
