// Finds the buffer holding a page in the member's page tree.
#include "vcbuf.h"

extern "C" WCBC *vc_find_bcb(WCPF *pf, int32_t page) {
  WCBC *n = pf ? pf->root : nullptr;
  while (n && n->page != page) n = page < n->page ? n->left : n->right;
  return n;
}
