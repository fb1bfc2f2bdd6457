// Removes the node holding a buffer block's page number from its member's
// page tree, without recursion (the member block's path stack).
#include "vcbuf.h"
#include "vcavl.h"

int vc_tree_del(WCPF *pf, WCBC *b) {
  int32_t page = b->page;
  WCBC **link = &pf->root;
  int depth = 0;
  while (*link && (*link)->page != page) {
    if (depth == WC_PATHMAX) return (int)WCEAVLNF;
    WCBC *n = *link;
    int32_t dir = page < n->page ? -1 : 1;
    pf->path[depth++] = {link, dir};
    link = dir < 0 ? &n->left : &n->right;
  }
  WCBC *n = *link;
  if (!n) return (int)WCEAVLNF;
  if (!n->left) {
    *link = n->right;
  } else if (!n->right) {
    *link = n->left;
  } else {
    // The in-order successor takes the node's place, children and balance.
    if (depth == WC_PATHMAX) return (int)WCEAVLNF;
    int top = depth;
    pf->path[depth++] = {link, 1};
    WCBC **sl = &n->right;
    while ((*sl)->left) {
      if (depth == WC_PATHMAX) return (int)WCEAVLNF;
      pf->path[depth++] = {sl, -1};
      sl = &(*sl)->left;
    }
    WCBC *s = *sl;
    *sl = s->right;
    s->left = n->left;
    s->right = n->right;
    s->balance = n->balance;
    *link = s;
    // The entry below the replaced node named a link inside it.
    if (top + 1 < depth) pf->path[top + 1].link = &s->right;
  }
  n->left = n->right = nullptr;
  for (int i = depth - 1; i >= 0; i--) {
    WCBC *a = *pf->path[i].link;
    int32_t dir = pf->path[i].dir;
    a->balance -= dir;
    if (dir < 0 && (a->balance < 0 || a->balance > 2)) return (int)WCEAVLD1;
    if (dir > 0 && (a->balance > 0 || a->balance < -2)) return (int)WCEAVLD2;
    if (a->balance == 1 || a->balance == -1) break;
    if (a->balance == 2 || a->balance == -2) {
      if (!vc_avl_rotate(pf->path[i].link)) break;
    }
  }
  return 0;
}

extern "C" int wcbdel(WCLF *h, WCBC *b) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !vc_bcb(b)) return (int)WCEBDPTR;
  return vc_tree_del(pf, b);
}
