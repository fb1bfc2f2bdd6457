// Inserts a buffer block into its member's page tree (an AVL tree keyed by
// page number), without recursion: the path from the root is kept in the
// member block's path stack and rebalancing walks it back.
#include "vcbuf.h"
#include "vcavl.h"

int vc_tree_add(WCPF *pf, WCBC *b) {
  b->left = b->right = nullptr;
  b->balance = 0;
  WCBC **link = &pf->root;
  int depth = 0;
  while (*link) {
    if (depth == WC_PATHMAX) return (int)WCEAVLI1;  // deeper than any balanced tree of its size
    WCBC *n = *link;
    int32_t dir = b->page < n->page ? -1 : 1;
    pf->path[depth++] = {link, dir};
    link = dir < 0 ? &n->left : &n->right;
  }
  *link = b;
  pf->insnode = b;
  for (int i = depth - 1; i >= 0; i--) {
    WCBC *n = *pf->path[i].link;
    int32_t dir = pf->path[i].dir;
    n->balance += dir;
    if (dir < 0 && (n->balance > 0 || n->balance < -2)) return (int)WCEAVLI1;
    if (dir > 0 && (n->balance < 0 || n->balance > 2)) return (int)WCEAVLI2;
    if (n->balance == 0) break;
    if (n->balance == 2 || n->balance == -2) {
      vc_avl_rotate(pf->path[i].link);
      break;
    }
  }
  return 0;
}

extern "C" int wcbadd(WCLF *h, WCBC *b) {
  WCPF *pf = vc_handle_member(h);
  if (!pf || !vc_bcb(b)) return (int)WCEBDPTR;
  return vc_tree_add(pf, b);
}
